#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QMimeData;
class QWidget;

// One selected contact as the contacts panel gives it for copying and
// dropping: its details as plain text and its description as rich text (no
// value when it has none).
struct ContactText {
    QString Details;
    std::optional<QString> Description;

    bool operator==(const ContactText&) const = default;
};

// A rich text a drop or a copy carries (a text panel's selection), as the
// program holds rich text.
struct RichTextClip {
    QString rtf;

    bool operator==(const RichTextClip&) const = default;
};

// What a copy carries: a plain text (the clipboard's, the user's), a rich
// text (editors), one plain text per selected item (safe, goals, sticky
// notes) or the selected contacts. Which kind a text is, is said here by
// whoever takes it, never told from the text.
using ClipboardItems = std::variant<QString, RichTextClip, QStringList, std::vector<ContactText>>;

// Copy and Paste between the panels of the main window. A rich text box
// copies and pastes through the system clipboard itself; a list panel puts
// its items' texts on the system clipboard and remembers which panel and
// which rows they came from, so that a paste into the same panel duplicates
// the rows and a paste into another list panel makes new items of the text.
// One program-wide instance lives from start-up to shutdown.
//
// Function codes: text panels 1, 5, 6, 7, 8; list panels 3 safe, 4 goals,
// 10 sticky notes, 11 contacts.
class clsClipboard {
public:
    // `box` is the rich text box of a text panel; `selection` the keys of the
    // copied rows of a list panel.
    void CopyToClipboard(const ClipboardItems& items, long sourceFunction, QWidget* box = nullptr,
                         std::optional<QStringList> selection = std::nullopt);
    void PasteFromClipboard(long targetFunction, QWidget* box = nullptr);

    // The text the last list copy put on the system clipboard (a text copy:
    // its text argument).
    QString ClipboardText() const { return clipboardText_; }
    // The function code of the last copy (0 before any).
    long SourceFunction() const { return sourceFunction_; }
    // The keys of the rows the last list copy took; no value after a copy
    // without them.
    const std::optional<QStringList>& SourceSelection() const { return sourceSelection_; }

    // The item texts of a copy as one text: each followed by two CR LF pairs.
    static QString ItemsText(const ClipboardItems& items);

    // A copy of the safe's entries (function 3) is marked for password
    // managers and leaves the system clipboard this long after it was made.
    static inline int SecretLifetimeMs = 30000;
    // Clears the system clipboard while it still holds the last copy of the
    // safe's entries; anything copied since is left alone.
    void ClearSecretCopy();
    // At the lock and the log-out: no secret of the safe stays readable on
    // the clipboard or in the primary selection, however it was copied (the
    // list's Copy, or a copy or selection of an entry's details). Anything
    // else copied since is left alone.
    void ClearSecrets();

private:
    std::unique_ptr<QTimer> secretTimer_;
    bool secretOnClipboard_ = false;
    // The data the last copy of the safe's entries put on the clipboard.
    QPointer<const QMimeData> secretCopy_;
    QString clipboardText_;
    long sourceFunction_ = 0;
    std::optional<QStringList> sourceSelection_;
};
