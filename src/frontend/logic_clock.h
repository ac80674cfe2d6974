#pragma once
// When the game's fixed logic steps fall due against the wall clock. The window draws
// after the last step of each batch, so a slow picture is followed by more steps and the
// game keeps its speed; a long stall (a dragged window, a debugger) is forgiven beyond a
// quarter of a second rather than raced through afterwards.
namespace fe {

class LogicClock {
public:
    static constexpr int kMaxBatch = 4;       // steps before one picture at most
    static constexpr double kMaxDebt = 0.25;  // seconds of lateness kept to catch up

    explicit LogicClock(double start) : next_(start) {}

    // Steps due at `now` for steps of `period` seconds: 0 while the next one is ahead.
    int Due(double now, double period);
    // One step was taken.
    void Stepped(double period) { next_ += period; }
    // When the next step falls due.
    double next() const { return next_; }

private:
    double next_;
};

}  // namespace fe
