#pragma once
// The render pump: a thread that asks the user-interface thread for a frame when the picture may have
// changed, one synchronous request at a time, at most frameRate a second, and never while nobody can see
// the world. It touches neither the engine nor any element itself, and its requests only draw: the
// user-interface thread's own event loop dispatches everything else between them.

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tivaro::scene {

class TEnvironment;

class TRenderThread : public QThread {
public:
    //! Starts at once, with a first frame wanted. frameRate: at most this many frames a second (0: as
    //! many as can be drawn).
    TRenderThread(TEnvironment& environment, int frameRate);
    //! Stops it: see Terminate.
    ~TRenderThread() override;
    //! Asks it to stop and waits for it, serving its pending frame request meanwhile (a wait that served
    //! none would never end: the pump stays blocked in its request).
    void Terminate();
    void SetFrameRate(int frameRate) { frameRate_ = frameRate; }
    //! A frame is wanted: the picture may have changed. Any thread.
    void Wake();
    //! Whether anybody can see the world: while not, no frame is drawn; when again, one is drawn at once.
    void SetShown(bool shown);
    //! Frames served so far (for tests and benchmarks).
    long frames() const { return frames_.load(); }

protected:
    void run() override;

private:
    TEnvironment& environment_;
    std::atomic<int> frameRate_;
    std::atomic<bool> terminated_{false};
    std::atomic<long> frames_{0};
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wanted_ = true; // under mutex_
    bool shown_ = true;  // under mutex_
};

} // namespace tivaro::scene
