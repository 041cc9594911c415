#pragma once

#include <QString>

class QMimeData;
class QObject;

namespace ui {

// What a drag over or a drop on the side bar carries. The handler sets
// `effect`: 0 refuses the drop, 1 copies, 2 moves.
struct SideBarDrop {
    // The type under which a dragged side-bar item travels (its key as UTF-8).
    static const QString ItemMimeType;
    static const QString RichTextMimeType;

    const QMimeData* data = nullptr;
    // Where the drag began when it began in this program; nothing for a
    // drag from another program.
    const QObject* source = nullptr;
    int effect = 0;
    int button = 0;
    int shift = 0;
    double x = 0;
    double y = 0;
    // 0 the drag entered, 1 it left, 2 it moves over the bar.
    int state = 2;

    bool HasItem() const;
    QString ItemKey() const;
    bool HasRichText() const;
    QString RichText() const;
    bool HasText() const;
    QString Text() const;
};

} // namespace ui
