/*
 * Gathers several Qt signals into the one signal Changed, so that a listener can ask again what is
 * possible. A move of the focus reaches follow(), which gives up the connections to the former
 * text control through letGo() and listens to the new one. connections_ holds only those
 * per-control connections; the ones to the application and the clipboard last as long as the
 * watch.
 */
#include "platform/ui/EditStateWatch.h"

#include "platform/ui/TextFields.h"
#include "platform/ui/WorkingFocus.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

EditStateWatch::EditStateWatch(QObject* parent) : QObject(parent)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // Before this watch's own connection: the menu bar's taking of the
    // focus is known by the time this watch hears of it.
    followWorkingFocus();
    connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        follow(now ? workingFocusOf(now->window()) : nullptr);
        emit Changed();
    });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &EditStateWatch::Changed);
    // focusChanged tells only of later moves, so a field that already has the focus is picked up
    // here.
    follow(QApplication::focusWidget());
}

EditStateWatch::~EditStateWatch() { letGo(); }

void EditStateWatch::letGo()
{
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    connections_.clear();
}

void EditStateWatch::follow(QWidget* focused)
{
    // Comes first, so that a field focused twice is not connected twice and a non-text control
    // leaves nothing connected.
    letGo();
    QWidget* field = editableTextOf(focused);
    if (!field) return;
    const auto changed = [this] { emit Changed(); };
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        connections_.push_back(connect(line, &QLineEdit::selectionChanged, this, changed));
        connections_.push_back(connect(line, &QLineEdit::textChanged, this, changed));
    } else if (auto* edit = qobject_cast<QTextEdit*>(field)) {
        // copyAvailable comes as a selection appears or goes, undoAvailable as undo becomes
        // possible or impossible.
        connections_.push_back(connect(edit, &QTextEdit::copyAvailable, this, changed));
        connections_.push_back(connect(edit, &QTextEdit::undoAvailable, this, changed));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        connections_.push_back(connect(plain, &QPlainTextEdit::copyAvailable, this, changed));
        connections_.push_back(connect(plain, &QPlainTextEdit::undoAvailable, this, changed));
    }
}

} // namespace ui
