#pragma once

#include <QCursor>
#include <QFont>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QTextBlock;
class QTextCharFormat;

namespace ui {

// A rich text box whose content is exchanged as RTF. Character offsets
// (SelStart, SelLength, Find, CharFromPos) count in Text, where a paragraph
// break is two characters (CR LF). The Sel* properties read the selection's
// common value, or no value when the selection mixes several; with nothing
// selected they read and set the formatting of the text typed next. Changing
// the formatting or text of a selection that holds protected text raises
// ControlError 32011; typing, deleting, cutting and pasting over protected
// text are refused silently. Lengths are in twips, colours are stored colour
// values.
class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    // LoadFile and SaveFile file types.
    enum FileType { rtfRTF = 0, rtfText = 1 };
    // Find options.
    enum FindOption { rtfWholeWord = 2, rtfMatchCase = 4, rtfNoHighlight = 8 };
    // Selection alignments.
    enum Alignment { rtfLeft = 0, rtfRight = 1, rtfCenter = 2 };

    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    QString TextRTF() const;
    void SetTextRTF(const QString& rtf);
    QString Text() const;
    void SetText(const QString& text);

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);
    QString SelRTF() const;
    void SetSelRTF(const QString& rtf);

    std::optional<bool> SelBold() const;
    void SetSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void SetSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void SetSelUnderline(bool on);
    std::optional<bool> SelStrikeThru() const;
    void SetSelStrikeThru(bool on);
    std::optional<bool> SelProtected() const;
    void SetSelProtected(bool on);
    std::optional<qint32> SelColor() const;
    void SetSelColor(qint32 color);
    std::optional<QString> SelFontName() const;
    void SetSelFontName(const QString& name);
    std::optional<double> SelFontSize() const;
    void SetSelFontSize(double points);

    std::optional<int> SelAlignment() const;
    void SetSelAlignment(int alignment);
    std::optional<bool> SelBullet() const;
    void SetSelBullet(bool on);
    // Left edge of the paragraph's first line.
    std::optional<int> SelIndent() const;
    void SetSelIndent(int twips);
    // How far the other lines start to the right of the first.
    std::optional<int> SelHangingIndent() const;
    void SetSelHangingIndent(int twips);
    std::optional<int> SelRightIndent() const;
    void SetSelRightIndent(int twips);

    qint32 BackColor() const { return backColor_; }
    void SetBackColor(qint32 color);
    // The font of text that has no font of its own.
    QFont Font() const;
    void SetFont(const QFont& font);
    bool Locked() const { return isReadOnly(); }
    // A locked box refuses the user's edits but can still be selected in.
    void SetLocked(bool locked);
    // Width of the lines in twips; 0 wraps at the box's width.
    int RightMargin() const { return rightMargin_; }
    void SetRightMargin(int twips);

    // Offset of the first match at or after `start` that ends by `end` (-1:
    // the end of the text); -1 when there is none. Without rtfNoHighlight
    // the match is selected.
    int Find(const QString& text, int start = 0, int end = -1, int options = 0);

    // Throws ControlError 53 (no such file) or 75 (cannot be read/written).
    // A text file (rtfText) is written in UTF-8 with LF line breaks, and
    // read as UTF-8 when it is valid UTF-8, else in the Windows code page.
    void LoadFile(const QString& path, int fileType = rtfRTF);
    void SaveFile(const QString& path, int fileType = rtfRTF) const;
    // The file LoadFile read last.
    QString FileName() const { return fileName_; }

    // The offset of the character at a point of the box, in pixels: the
    // character whose cell holds the point, or the nearest one.
    int CharFromPos(const QPoint& pixel) const;
    // Text.mid(offset, length), read from that part of the document alone.
    QString TextMid(int offset, int length) const;

    // The pointer over the text: the box's own (rtfDefault) or MouseIcon
    // (rtfCustom).
    enum MousePointerValue { rtfDefault = 0, rtfCustom = 99 };
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    void SetMouseIcon(const QCursor& icon);

    // A box that holds a secret: what is copied, cut or dragged out of it,
    // and its selection as the primary selection, is marked as a secret
    // (os::markSecret).
    void SetSecret(bool secret) { secret_ = secret; }
    bool IsSecret() const { return secret_; }

    void Cut();
    void Copy();
    void Paste();
    void Clear();
    // Undoes the last step of the user's: a run of typing as one, a command
    // or a paste as one. Nothing before the text the box was given last is
    // ever undone.
    void Undo();
    // Does again, step by step as Undo took them back, the steps undone
    // since the text last changed otherwise.
    void Redo();

    // Joins every change made to the box while it lives into one step of the
    // edit history: a command that sets several attributes is taken back
    // whole by one Undo.
    class EditStep {
    public:
        explicit EditStep(RichTextBox& box);
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;

    private:
        QTextCursor cursor_;
    };

    // A point in the box's edit history to come back to. Taking one costs
    // the same whatever the size of the document, changes neither the text
    // nor what Undo and Redo have left to do, and keeps the change after it
    // apart from those before. A change made after undoing past the point
    // loses it, and so does replacing the content (TextRTF, Text, LoadFile).
    class EditPoint {
    public:
        bool IsKept() const { return state_ && state_->kept; }

    private:
        friend class RichTextBox;
        struct State {
            int steps = 0;  // undo steps up to the point
            bool kept = true;
        };
        std::shared_ptr<State> state_;
    };
    EditPoint MarkEditPoint();
    // Brings the content back to `point`; `point` then marks the content it
    // left, so that the next call returns there. False, and nothing
    // changed, when the point is lost.
    bool SwapWithEditPoint(EditPoint& point);

    // Embeds a file at the selection, shown as an icon with its name.
    // Neither this nor InsertPicture reads a file of the program's own
    // (os::HeldFiles): ControlError 75, as for a file that cannot be read.
    void InsertFileObject(const QString& path);
    // Puts a picture at the selection, replacing it, as one step of the
    // edit history. PNG and JPEG files keep their own bytes, other pictures
    // are stored as PNG. Throws ControlError 53 (no such file), 75 (cannot
    // be read) or 481 (not a picture).
    void InsertPicture(const QString& path);
    void InsertPicture(const QImage& image);

    // Conversions between offsets in Text and document positions.
    int textOffset(int position) const;
    int documentPosition(int offset) const;

signals:
    void Change();
    void SelChange();
    // Handlers may set the key code or character to 0 to cancel the key.
    void KeyDown(int& keyCode, int shift);
    void KeyUp(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void Click();
    void GotFocus();
    // A double click on an embedded file: its name and contents. The word
    // under the mouse is not selected then.
    void ObjectDblClick(const QString& fileName, const QByteArray& data);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    std::vector<QTextCharFormat> selectionFormats() const;
    std::vector<QTextBlock> selectionBlocks() const;
    bool rangeProtected(int from, int to) const;
    bool selectionProtected() const;
    void requireUnprotected() const;
    void mergeSelection(const QTextCharFormat& format);
    void setIndents(int firstLineTwips, int hangingTwips, bool setFirst, bool setHanging);
    bool keyRefused(QKeyEvent* event);
    void notifySelection();
    // Replaces the whole text with the RTF (or plain text) in `bytes`.
    void readRtf(const QByteArray& bytes);
    void insertPictureFile(QByteArray bytes);
    void insertPictureBytes(const QByteArray& bytes, const QSize& size);
    // Whether `source` (the clipboard, a drop) holds a picture.
    static bool holdsPicture(const QMimeData* source);
    // Puts the picture `source` holds in as InsertPicture puts a file's;
    // false when it holds none.
    bool insertPictureOf(const QMimeData* source);
    // The selection's first picture, for other programs.
    QImage pictureOfSelection() const;
    void plainFormatAtCaret();
    // Whether `source` is taken as the files it names (no text or picture
    // of its own comes first).
    static bool takesFiles(const QMimeData* source);
    // The local files inserting `source` would read: the files it names,
    // or the pictures of the page it holds.
    static QStringList filesRead(const QMimeData* source);
    // The local file a name in a text (a link, a picture's source) names;
    // "" for any other address.
    static QString localFileOf(const QUrl& name);
    static void requireNotHeld(const QString& path);
    void insertMimeData(const QMimeData* source);
    // What made a step of the edit history, for Undo and Redo.
    enum class StepKind { Other, TypingOn };
    void stepAdded();
    void forgetSteps();
    StepKind kindOf(int length) const;
    static bool isRedoKey(const QKeyEvent* event);
    static bool isTyping(const QKeyEvent* event);
    void typeKey(QKeyEvent* event);

    qint32 backColor_;
    bool secret_ = false;
    int rightMargin_ = 0;
    int mousePointer_ = rtfDefault;
    std::optional<QCursor> mouseIcon_;
    // The pointer the box showed before a custom one replaced it.
    std::optional<QCursor> ownPointer_;
    QString fileName_;
    int lastAnchor_ = 0;
    int lastPosition_ = 0;
    // The kind of each step of the edit history, by the history's length
    // once the step was made; a step not found here is Other.
    std::map<int, StepKind> steps_;
    // The edit points handed out that may still be in use.
    std::vector<std::weak_ptr<EditPoint::State>> points_;
    StepKind nextStep_ = StepKind::Other;
    // Where the last typed character ended while the typing goes on, else -1.
    int typingEnd_ = -1;
};

} // namespace ui
