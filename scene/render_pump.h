#pragma once
// The render pump: a thread that asks the user-interface thread for one frame after another, one
// synchronous request at a time. It touches neither the engine nor any element itself, and its requests
// only draw: the user-interface thread's own event loop dispatches everything else between them.

#include <QThread>
#include <atomic>

namespace tivaro::scene {

class TEnvironment;

class TRenderThread : public QThread {
public:
    //! Starts at once. frameRate: at most this many frames a second (0: as many as can be drawn).
    TRenderThread(TEnvironment& environment, int frameRate);
    //! Stops it: see Terminate.
    ~TRenderThread() override;
    //! Asks it to stop and waits for it, serving its pending frame request meanwhile (a wait that served
    //! none would never end: the pump stays blocked in its request).
    void Terminate();
    void SetFrameRate(int frameRate) { frameRate_ = frameRate; }
    //! Frames served so far (for tests and benchmarks).
    long frames() const { return frames_.load(); }

protected:
    void run() override;

private:
    TEnvironment& environment_;
    std::atomic<int> frameRate_;
    std::atomic<bool> terminated_{false};
    std::atomic<long> frames_{0};
};

} // namespace tivaro::scene
