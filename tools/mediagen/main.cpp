// tivaro-mediagen: writes the run-time media tree (world, avatars, pictures, sounds) from code alone.
// Deterministic: the same tree on every run.

#include "geometry.h"
#include "humanoid.h"
#include "pictures.h"
#include "scene_file.h"
#include "sounds.h"

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace tivaro::mediagen;
namespace fs = std::filesystem;

namespace {

// name is the base of the avatar's file names. scale goes into the .ini's [scale] section.
struct Avatar {
    const char* name;
    Look look;
    double scale;
};

// The Look colours are positional: skin, hair, shirt, pants, shoes, accent.
std::vector<Avatar> avatars() {
    std::vector<Avatar> a;
    Look ana{QColor(236, 190, 160), QColor(60, 35, 25), QColor(230, 90, 80),
             QColor(50, 70, 140),   QColor(60, 40, 30), QColor(255, 230, 120)};
    ana.longHair = true;
    a.push_back({"ana", ana, 3.0});
    Look bela{QColor(245, 210, 185), QColor(235, 200, 90), QColor(140, 80, 190),
              QColor(235, 235, 240), QColor(200, 60, 120), QColor(250, 140, 200)};
    bela.longHair = true;
    bela.bulk = 0.92;
    a.push_back({"bela", bela, 3.0});
    Look caio{QColor(210, 160, 120), QColor(110, 70, 40), QColor(60, 150, 80),
              QColor(190, 170, 120), QColor(90, 60, 40),  QColor(240, 240, 240)};
    caio.bulk = 1.08;
    a.push_back({"caio", caio, 3.1});
    Look davi{QColor(120, 80, 55), QColor(25, 20, 20),    QColor(245, 200, 50),
              QColor(40, 40, 50),  QColor(230, 230, 230), QColor(200, 40, 40)};
    davi.hat = true;
    a.push_back({"davi", davi, 3.0});
    Look zod{QColor(230, 200, 175), QColor(235, 235, 240), QColor(80, 50, 150),
             QColor(80, 50, 150),   QColor(60, 40, 90),    QColor(250, 220, 90)};
    zod.beard = zod.robe = zod.hat = true;
    a.push_back({"zod", zod, 3.2});
    Look coringa{QColor(240, 215, 195), QColor(40, 40, 40), QColor(210, 40, 50),
                 QColor(240, 200, 40),  QColor(40, 40, 40), QColor(250, 215, 40)};
    coringa.jester = coringa.hat = true;
    a.push_back({"coringa", coringa, 3.0});
    return a;
}

// Binary mode writes "\r\n" unchanged. It throws when the file cannot be opened or the write
// fails.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream o(path, std::ios::binary);
    if (!o || !(o << text)) throw std::runtime_error("cannot write " + path.string());
}

// Lists each sequence name once under [animations] and gives one "speed<name>=<fps>" line each
// under [speed], for example "speedwalk=16". The same scale goes to x, y and z. %g prints 3.0 as
// "3" and 3.1 as "3.1".
std::string avatarIni(double scale) {
    std::string ini = "[animations]\r\n";
    for (const SequenceInfo& s : Sequences)
        ini += std::string(s.name) + "=" + s.name + "\r\n";
    ini += "\r\n[speed]\r\n";
    char line[64];
    for (const SequenceInfo& s : Sequences) {
        std::snprintf(line, sizeof line, "speed%s=%g\r\n", s.name, s.fps);
        ini += line;
    }
    std::snprintf(line, sizeof line, "\r\n[scale]\r\nx=%g\r\ny=%g\r\nz=%g\r\n", scale, scale, scale);
    return ini + line;
}

// The plaza: floor top at z = 0, 16000 units across. An avatar is about 600 units tall (its centre 300 above
// the floor) and walks 200 units a tick; steps up to 315 units above its centre can be climbed.
void writeWorld(const fs::path& world) {
    const fs::path meshes = world / "meshes", bitmaps = world / "bitmaps";
    fs::create_directories(meshes);
    fs::create_directories(bitmaps);
    // Each texture is saved as BMP under bitmaps, and the mesh nodes refer to it by file name.
    save(paintPaving(256), (bitmaps / "paving.bmp").string(), "BMP");
    save(paintBricks(256), (bitmaps / "bricks.bmp").string(), "BMP");
    save(paintGrass(128), (bitmaps / "grass.bmp").string(), "BMP");
    save(paintWood(128), (bitmaps / "wood.bmp").string(), "BMP");
    save(paintMarble(256), (bitmaps / "marble.bmp").string(), "BMP");
    save(paintWater(128), (bitmaps / "water.bmp").string(), "BMP");
    save(paintGlass(64), (bitmaps / "glass.bmp").string(), "BMP");
    save(paintBall(64), (bitmaps / "ball.bmp").string(), "BMP");
    save(paintLeaves(128), (bitmaps / "leaves.bmp").string(), "BMP");
    save(paintBanner(512, 256, "Tivaro",
                     "Bem-vindo \xC3\xA0 pra\xC3\xA7"
                     "a!",
                     QColor(20, 90, 170), QColor(90, 200, 230)),
         (bitmaps / "banner1.bmp").string(), "BMP");
    save(paintBanner(512, 256, "Converse", "dance, acene, sorria", QColor(170, 40, 90), QColor(250, 160, 60)),
         (bitmaps / "banner2.bmp").string(), "BMP");
    // A plain strip with empty texts, used as the picture of the name tag plate below.
    save(paintBanner(512, 32, "", "", QColor(30, 30, 60), QColor(60, 60, 100)),
         (bitmaps / "label.bmp").string(), "BMP");

    std::vector<SceneNode> nodes;
    // Writes the mesh as meshes/<name>.obj and records a scene node. The sixth field is true only
    // when the node sits above z = -1000, so the templates parked at -5000 get false.
    const auto add = [&](const std::string& name, const Mesh& mesh, const std::string& texture,
                         Vec3 at = {}) {
        const std::string file = "meshes/" + name + ".obj";
        mesh.writeObj((world / file).string());
        nodes.push_back({name, file, texture, at, false, at.z > -1000});
    };
    Mesh floor;
    // A 100-unit slab with its top at z = 0. Tile 800 repeats the paving 20 times along each side.
    floor.box({-8000, -8000, -100}, {8000, 8000, 0}, 800);
    add("floor", floor, "paving.bmp");
    Mesh lawn; // lawns in two corners, a hair above the paving
    // 2 units tall, enough to sit above the paving without fighting it for depth.
    lawn.box({-7800, -7800, 0}, {-4200, -4200, 2}, 600);
    lawn.box({4200, -7800, 0}, {7800, -4200, 2}, 600);
    add("lawn", lawn, "grass.bmp");
    Mesh walls;
    // Four walls 200 thick and 1400 tall. The north and south walls span the full width, and the
    // east and west walls fill the gap between them, so no two overlap.
    walls.box({-8000, 7800, 0}, {8000, 8000, 1400}, 700);
    walls.box({-8000, -8000, 0}, {8000, -7800, 1400}, 700);
    walls.box({-8000, -7800, 0}, {-7800, 7800, 1400}, 700);
    walls.box({7800, -7800, 0}, {8000, 7800, 1400}, 700);
    add("walls", walls, "bricks.bmp");
    Mesh terrace; // a raised terrace, reached by a ramp from the west and by steps from the south
    // A 360-unit-high block in the north-east corner, from x 3000 to 7800 and y 3000 to 7800.
    terrace.box({3000, 3000, 0}, {7800, 7800, 360}, 600);
    // Rises from 0 at x = 800 to 360 at x = 3000, meeting the terrace's west face within its y
    // range.
    terrace.ramp({800, 3600, 0}, {3000, 5000, 0}, 0, 360, 600);
    // Four steps 90 units high, up to 90, 180, 270 and 360. The last one ends at y = 3000, the
    // terrace's south face, level with its top.
    for (int k = 0; k < 4; ++k)
        terrace.box({4000, 1400 + 400.0 * k, 0}, {5600, 1800 + 400.0 * k, 90.0 * (k + 1)}, 400);
    add("terrace", terrace, "marble.bmp");
    Mesh pedestal; // too high to climb: 450 units, more than 15 above an avatar's centre
    pedestal.box({-6000, -1000, 0}, {-4500, 1000, 450}, 500);
    add("pedestal", pedestal, "marble.bmp");
    Mesh fountain;
    // A basin 900 in radius and 120 tall, with a column 130 in radius and 700 tall at its centre.
    fountain.cylinder({-2500, 2500, 0}, 900, 120, 32, 600);
    fountain.cylinder({-2500, 2500, 0}, 130, 700, 16, 400);
    add("fountain", fountain, "marble.bmp");
    Mesh water;
    // Radius 860 stays inside the basin's 900, and 128 is 8 units above its 120.
    water.cylinder({-2500, 2500, 0}, 860, 128, 32, 400); // just above the basin's rim
    add("water", water, "water.bmp");
    Mesh trunks, crowns;
    for (Vec3 t : {Vec3{-6000, 5500, 0}, Vec3{-4000, 6500, 0}, Vec3{6000, -6000, 0}, Vec3{1500, -6500, 0}}) {
        trunks.cylinder(t, 80, 800, 10, 300);
        // The crown's centre is at 1150 with radius 480, so it reaches down to 670, below the
        // trunk's top at 800.
        crowns.sphere(t + Vec3{0, 0, 1150}, 480, 8, 12);
    }
    add("trunks", trunks, "wood.bmp");
    add("crowns", crowns, "leaves.bmp");
    Mesh benches;
    for (Vec3 b : {Vec3{-1000, -2000, 0}, Vec3{1000, -2000, 0}, Vec3{-4200, 2500, 0}}) {
        // The seat is 1000 x 240 between z 120 and 160. The two end supports below reach up to its
        // underside.
        benches.box(b + Vec3{-500, -120, 120}, b + Vec3{500, 120, 160}, 300);
        benches.box(b + Vec3{-480, -100, 0}, b + Vec3{-420, 100, 120}, 300);
        benches.box(b + Vec3{420, -100, 0}, b + Vec3{480, 100, 120}, 300);
    }
    add("benches", benches, "wood.bmp");
    Mesh banner1, banner2;
    // Single panels a little clear of the walls: nothing behind them fights over depth.
    banner1.quad({-1500, 7770, 400}, {1500, 7770, 400}, {1500, 7770, 1150}, {-1500, 7770, 1150}, 0, 0, 1, 1);
    // The west wall's counterpart, 30 units in front of its inner face at x = -7800.
    banner2.quad({-7770, -1500, 400}, {-7770, 1500, 400}, {-7770, 1500, 1150}, {-7770, -1500, 1150}, 0, 0, 1,
                 1);
    add("Banner1", banner1, "banner1.bmp");
    add("Banner2", banner2, "banner2.bmp");

    // Templates the server's objects are copied from, parked below the world and hidden.
    const Vec3 parked{0, 0, -5000};
    Mesh box; // the name tag plate: (4, 4, 1) times this is 1000 x 8 x 62.5, the 16:1 of its picture
    // Tile 0 puts the whole label picture once on every face.
    box.box({-125, -1, -31.25}, {125, 1, 31.25}, 0);
    add("box", box, "label.bmp", parked);
    Mesh beaker;
    // Centred on its own origin: the base at -75 and the height 150 give z from -75 to 75.
    beaker.cylinder({0, 0, -75}, 45, 150, 20, 0);
    add("beaker", beaker, "glass.bmp", parked);
    Mesh ball;
    // Centred on the origin, like the beaker and the crate.
    ball.sphere({0, 0, 0}, 60, 10, 16);
    add("ball", ball, "ball.bmp", parked);
    Mesh crate;
    // A 140-unit cube centred on the origin, showing the whole wood texture on each face.
    crate.box({-70, -70, -70}, {70, 70, 70}, 0);
    add("crate", crate, "wood.bmp", parked);

    writeScene((world / "World.wld").string(), nodes, SceneCamera{{-6500, -6500, 3200}, {0, 0, 0}});
}

} // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is built, so Qt paints offscreen and needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the banners
    // Exit codes are 2 for bad usage, 1 for any exception below and 0 on success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tivaro-mediagen OUTDIR (writes OUTDIR/Media)\n");
        return 2;
    }
    try {
        // Everything from here on goes under OUTDIR/Media, except the icons and the demo files,
        // which sit beside it.
        const fs::path media = fs::path(argv[1]) / "Media";
        const fs::path world = media / "World", avatar = media / "Avatar", sound = media / "Sound";
        const fs::path gif = media / "Image" / "GIF", jpg = media / "Image" / "JPG";
        // Some of these directories are created empty here.
        for (const fs::path& dir : {world / "Bmps" / "temp", avatar, media / "Temp", media / "Objects",
                                    sound / "Wav", sound / "Mid", sound / "Sinais", gif, jpg})
            fs::create_directories(dir);

        writeWorld(world);
        // Name tags are drawn on this background; palette entry 0 is the see-through colour.
        writeIndexedBmp((world / "Bmps" / "fundo.bmp").string(), 512, 32,
                        QColor(20, 20, 70)); // dark: its edges read as an outline

        // Each avatar gives four files: the .md2 model, the skin, the .ini and a 96-pixel
        // portrait.
        for (const Avatar& a : avatars()) {
            writeHumanoidMd2((avatar / (std::string(a.name) + ".md2")).string(), a.look);
            // The format is passed explicitly, since the file name has no extension from which to
            // tell it.
            save(paintSkin(a.look), (avatar / a.name).string(), "BMP"); // skins have no extension
            writeText(avatar / (std::string(a.name) + ".ini"), avatarIni(a.scale));
            save(paintPortrait(a.look, 96), (avatar / (std::string(a.name) + "-t2.bmp")).string(), "BMP");
        }
        writeIndexedBmp((avatar / "Invisible").string(), 64, 64, QColor(255, 0, 255));

        const fs::path toolbar = media / "Image" / "Toolbar", video = media / "Video";
        fs::create_directories(toolbar);
        fs::create_directories(video);
        const char* tools[] = {"identidade", "emocao", "acao", "visao", "aparencia"};
        // Icon i is painted for the i-th name, so the order of tools sets which picture each file
        // gets.
        for (int i = 0; i < 5; ++i)
            save(paintToolIcon(i), (toolbar / (std::string(tools[i]) + ".png")).string(), "PNG");
        save(paintLogoStrip(30, 59, 60), (video / "logo.png").string(), "PNG");
        save(paintAboutLogo(264, 115), (media / "Image" / "sobre.png").string(), "PNG");
        save(paintOkMark(20), (media / "Image" / "ok.png").string(), "PNG");

        // paintEmotion's first argument picks the picture, 0 to 2, matching the file names.
        writeGif((gif / "alegre.gif").string(), paintEmotion(0, 24));
        writeGif((gif / "triste.gif").string(), paintEmotion(1, 24));
        writeGif((gif / "raiva.gif").string(), paintEmotion(2, 24));
        save(paintSplash(175, 250, "Carregando..."), (jpg / "carregando.jpg").string(), "JPEG", 90);
        save(paintSplash(175, 250, "At\xC3\xA9 logo!"), (jpg / "saindo.jpg").string(), "JPEG", 90);
        // The boards' picture as installed; the world-list host sends newer ones.
        save(paintBanner(512, 256, "Tivaro",
                         "Bem-vindo \xC3\xA0 pra\xC3\xA7"
                         "a!",
                         QColor(20, 90, 170), QColor(90, 200, 230)),
             (jpg / "banner1.jpg").string(), "JPEG", 90);

        // The desktop's icon for the program, at the sizes desktops ask for (beside the media tree).
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // Laid out as <size>x<size>/apps under hicolor, the freedesktop icon theme layout.
            const fs::path dir = fs::path(argv[1]) / "Icons" / "hicolor" /
                                 (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            fs::create_directories(dir);
            save(paintLogoStrip(1, size, size), (dir / "tivaro.png").string(), "PNG");
        }

        // Beside the media tree, for the demo's own servers: pictures the FTP host rotates for the boards,
        // and the banner page.
        const fs::path demo = fs::path(argv[1]) / "Demo", demoFtp = demo / "ftp", demoWeb = demo / "http";
        fs::create_directories(demoFtp);
        fs::create_directories(demoWeb);
        // Three board pictures, saved as banner-1.jpg to banner-3.jpg. The first repeats the
        // installed banner's texts and colours.
        const struct {
            const char* title;
            const char* subtitle;
            QColor from, to;
        } boards[] = {
            {"Tivaro",
             "Bem-vindo \xC3\xA0 pra\xC3\xA7"
             "a!",
             QColor(20, 90, 170), QColor(90, 200, 230)},
            {"Festa", "hoje \xC3\xA0s 20h no terra\xC3\xA7o", QColor(120, 30, 140), QColor(240, 120, 80)},
            {"Zod", "pergunte o que uma palavra significa", QColor(20, 120, 60), QColor(200, 220, 80)}};
        // The subtitles contain UTF-8 bytes, so they are converted with fromUtf8 before painting.
        for (int i = 0; i < 3; ++i)
            save(paintBanner(512, 256, boards[i].title, QString::fromUtf8(boards[i].subtitle), boards[i].from,
                             boards[i].to),
                 (demoFtp / ("banner-" + std::to_string(i + 1) + ".jpg")).string(), "JPEG", 90);
        save(paintBanner(468, 60, "Tivaro", "o mundo onde todos se encontram", QColor(20, 90, 170),
                         QColor(90, 200, 230)),
             (demoWeb / "banner.png").string(), "PNG");
        // A page that only centres the 468 x 60 banner on a dark background.
        writeText(
            demoWeb / "index.html",
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tivaro</title></head>\n"
            "<body style=\"margin:0;background:#000080\">\n"
            "<div style=\"width:500px;height:61px;display:flex;align-items:center;justify-content:center\">"
            "<img src=\"banner.png\" width=\"468\" height=\"60\" alt=\"Tivaro\"></div>\n</body></html>\n");

        writeChime((sound / "Wav" / "novamsg.wav").string(), {880, 1320}, 0.6);
        writeChime((sound / "Wav" / "sino.wav").string(), {523, 659, 784}, 1.2);
        writeApplause((sound / "Wav" / "aplauso.wav").string());
        writePop((sound / "Wav" / "Coringa").string());
        // The client's own signals: a mention is a brighter, quicker chime than the world's message bell.
        writeChime((sound / "Sinais" / "mencao.wav").string(), {988, 1319, 1760}, 0.45);
        // Somebody came (rising) or went (falling): soft, short, heard from where they stand.
        writeChime((sound / "Sinais" / "chegada.wav").string(), {523, 784}, 0.35);
        writeChime((sound / "Sinais" / "saida.wav").string(), {784, 523}, 0.35);
        writeThud((sound / "Sinais" / "bloqueio.wav").string(), 110, 0.25, 0.3);
        writeThud((sound / "Sinais" / "passo.wav").string(), 180, 0.12, 1.2);
        writeMidi((sound / "Mid" / "tema.mid").string(),
                  {{60, 2},
                   {64, 2},
                   {67, 2},
                   {72, 4},
                   {0, 2},
                   {67, 2},
                   {69, 2},
                   {67, 2},
                   {64, 4},
                   {60, 2},
                   {62, 2},
                   {64, 4}},
                  0, 120);
        // The same writer as the theme, with a shorter four-note phrase and different last two
        // arguments.
        writeMidi((sound / "Mid" / "Coringa").string(), {{72, 2}, {67, 2}, {64, 2}, {60, 4}}, 11, 140);
    } catch (const std::exception& e) {
        // Any failure while writing ends the run with the message and exit code 1. Files already
        // written stay in place.
        std::fprintf(stderr, "tivaro-mediagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
