#pragma once

#include <QTimer>
#include <QWidget>

namespace ui {

// A small looping animation that shows the program is busy. Each clip
// number (150–164) has a motif of its own: searching (150–152), copying and
// moving (153–161), deleting (162–164).
class BusyAnimation : public QWidget {
    Q_OBJECT
public:
    enum Motif { Search, Transfer, Delete };
    static constexpr int kFirstClip = 150;
    static constexpr int kLastClip = 164;
    static constexpr int kFrames = 24;

    explicit BusyAnimation(QWidget* parent = nullptr);

    // Starts a clip; a number outside 150–164 plays the first.
    void Play(int clip);
    void Stop();
    bool IsPlaying() const { return timer_.isActive(); }
    int Clip() const { return clip_; }
    int Frame() const { return frame_; }
    static Motif motifOf(int clip);

    // Advances one frame, as the animation's timer does.
    void Tick();

    QSize sizeHint() const override { return {96, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int clip_ = kFirstClip;
    int frame_ = 0;
};

} // namespace ui
