#pragma once

// The engine's one source of "now", in seconds. The frame loop, the actions
// and the game's tap and long-press timing all read the director's clock,
// so a test that installs a TestClock controls time exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    // Called by the frame loop with the time the frames have reached; a
    // clock that is driven by hand never stays behind it.
    virtual void catchUp(double /*frameTime*/) {}
};

// Time that moves only when told to: advance() or set(), or a frame step
// that would otherwise leave it behind.
class TestClock : public Clock {
public:
    explicit TestClock(double start = 0) : current(start) {}

    double now() const override { return current; }
    void advance(double seconds) { current += seconds; }
    void set(double seconds) { current = seconds; }
    void catchUp(double frameTime) override {
        if (frameTime > current) {
            current = frameTime;
        }
    }

private:
    double current;
};

// Seconds of the system's monotonic clock; never jumps with wall time.
class MonotonicClock : public Clock {
public:
    double now() const override;
};
