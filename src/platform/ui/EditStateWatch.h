#pragma once

#include <QMetaObject>
#include <QObject>
#include <vector>

class QWidget;

namespace ui {

// Tells when what the Edit commands can do may have changed: the focus
// moved, the text control with the focus changed its text, selection or
// undo history, or the clipboard changed.
class EditStateWatch : public QObject {
    Q_OBJECT
public:
    explicit EditStateWatch(QObject* parent = nullptr);
    ~EditStateWatch() override;

signals:
    void Changed();

private:
    void follow(QWidget* focused);
    void letGo();

    std::vector<QMetaObject::Connection> connections_;
};

} // namespace ui
