#pragma once

#include <QProgressBar>
#include <algorithm>

namespace ui {

// A progress bar with a range and a value.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr) : QProgressBar(parent)
    {
        setRange(0, 100);
        setValue(0);
        setTextVisible(false);
    }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int Value() const { return value(); }
    void SetMin(int v) { setMinimum(v); }
    void SetMax(int v) { setMaximum(v); }
    // Values past either end are held at the end.
    void SetValue(int v) { setValue(std::clamp(v, minimum(), maximum())); }
};

} // namespace ui
