// Writes the fuzzer's seed corpus: one stream per message kind, and one of all kinds together.
#include "../tests/sample_messages.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::string all;
    int i = 0;
    for (const auto& m : tivaro::testing_support::sampleMessages()) {
        const std::string frame =
            tivaro::testing_support::encodeAny(m) + std::string(tivaro::MessageTerminator);
        std::ofstream(dir / ("seed-" + std::to_string(i++)), std::ios::binary) << frame;
        all += frame;
    }
    std::ofstream(dir / "seed-all", std::ios::binary) << all;
    return 0;
}
