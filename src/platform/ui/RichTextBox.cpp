#include "platform/ui/RichTextBox.h"

#include "platform/os/HeldFiles.h"
#include "platform/ui/HeldFileRefusal.h"
#include "platform/ui/PageFiles.h"

#include "platform/os/Clipboard.h"

#include "platform/os/AnsiText.h"
#include "platform/os/UserText.h"
#include "platform/rtf/Embedded.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/Properties.h"
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/OutsideActivation.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace ui {

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

// The properties that make a character a picture or an embedded object.
constexpr int kObjectProperties[] = {QTextFormat::ObjectType,  QTextFormat::ImageName,   QTextFormat::ImageTitle,
                                     QTextFormat::ImageAltText, QTextFormat::ImageWidth, QTextFormat::ImageHeight,
                                     QTextFormat::ImageQuality, rtf::kRawGroup,          rtf::kObjectLabel,
                                     rtf::kObjectClass};

QString normalizedLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent), backColor_(kSystemWindow)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    viewport()->setMouseTracking(true);
    // The box has no menu of its own: its owner shows one on MouseUp.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A small margin between the border and the text, as the desktop's own
    // text boxes keep.
    document()->setDocumentMargin(4);
    connect(document(), &QTextDocument::contentsChanged, this, &RichTextBox::Change);
    connect(document(), &QTextDocument::undoCommandAdded, this, &RichTextBox::stepAdded);
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextBox::notifySelection);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextBox::notifySelection);
}

void RichTextBox::notifySelection()
{
    const QTextCursor c = textCursor();
    if (c.anchor() == lastAnchor_ && c.position() == lastPosition_) return;
    lastAnchor_ = c.anchor();
    lastPosition_ = c.position();
    emit SelChange();
}

// ---- offsets ----

int RichTextBox::textOffset(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    return position + (block.isValid() ? block.blockNumber() : document()->blockCount() - 1);
}

int RichTextBox::documentPosition(int offset) const
{
    const QTextDocument* doc = document();
    if (offset <= 0) return 0;
    // The last block whose text offset is at or before `offset`.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= offset) lo = mid;
        else hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int within = offset - (block.position() + lo);
    return block.position() + std::min(within, block.length() - 1);
}

// ---- content ----

QString RichTextBox::TextRTF() const { return os::fromAnsi(rtf::Writer(*document(), logicalDpiY()).write()); }

void RichTextBox::readRtf(const QByteArray& bytes)
{
    // The text is laid out again whenever the scroll bar comes or goes, as
    // the width changes: while the old text is cleared and the new one read,
    // the bar stays as it is, so a long text replacing a long one is laid
    // out once.
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAsNeeded)
        setVerticalScrollBarPolicy(verticalScrollBar()->isVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    forgetSteps();
    // A text that names its default font shows in it; one that does not, in
    // the box's own font, not in the one the text before it named.
    document()->setDefaultFont(font());
    try {
        rtf::read(bytes, *document());
    } catch (...) {
        setVerticalScrollBarPolicy(policy);
        throw;
    }
    setVerticalScrollBarPolicy(policy);
}

void RichTextBox::SetTextRTF(const QString& rtf)
{
    readRtf(rtf::bytesOf(rtf));
    QTextCursor c(document());
    setTextCursor(c);
}

QString RichTextBox::Text() const { return rtf::plainText(*document()); }

void RichTextBox::SetText(const QString& text)
{
    const QFont font = document()->defaultFont();
    forgetSteps();
    setPlainText(normalizedLines(text));
    document()->setDefaultFont(font);
}

int RichTextBox::SelStart() const { return textOffset(textCursor().selectionStart()); }

void RichTextBox::SetSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(documentPosition(start));
    setTextCursor(c);
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return textOffset(c.selectionEnd()) - textOffset(c.selectionStart());
}

void RichTextBox::SetSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(documentPosition(textOffset(start) + std::max(length, 0)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::SelText() const { return rtf::toPlainText(textCursor().selectedText()); }

void RichTextBox::SetSelText(const QString& text)
{
    requireUnprotected();
    QTextCursor c = textCursor();
    QTextCharFormat f = c.charFormat();
    if (f.hasProperty(rtf::kProtected)) {
        f.clearProperty(rtf::kProtected);
        c.setCharFormat(f);
    }
    c.insertText(normalizedLines(text));
    setTextCursor(c);
}

QString RichTextBox::SelRTF() const
{
    const QTextCursor c = textCursor();
    return os::fromAnsi(rtf::Writer(*document(), logicalDpiY()).write(c.selectionStart(), c.selectionEnd()));
}

void RichTextBox::SetSelRTF(const QString& rtf)
{
    requireUnprotected();
    QTextCursor c = textCursor();
    rtf::insert(rtf::bytesOf(rtf), c);
    setTextCursor(c);
}

void RichTextBox::SetBackColor(qint32 color)
{
    backColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, oleColor(color));
    setPalette(p);
}

QFont RichTextBox::Font() const { return document()->defaultFont(); }

void RichTextBox::SetFont(const QFont& font)
{
    document()->setDefaultFont(font);
    setFont(font);
}

void RichTextBox::SetLocked(bool locked)
{
    setReadOnly(locked);
    if (locked) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RichTextBox::SetRightMargin(int twipsValue)
{
    rightMargin_ = std::max(twipsValue, 0);
    if (rightMargin_ == 0) {
        setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(twips(rightMargin_));
    }
}

int RichTextBox::Find(const QString& text, int start, int end, int options)
{
    const QString all = Text();
    if (text.isEmpty()) return -1;
    start = std::max(start, 0);
    const int limit = end < 0 ? static_cast<int>(all.size()) : std::min(end, static_cast<int>(all.size()));
    const Qt::CaseSensitivity cs = (options & rtfMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype at = all.indexOf(text, start, cs); at >= 0 && at + text.size() <= limit;
         at = all.indexOf(text, at + 1, cs)) {
        if (options & rtfWholeWord) {
            const bool before = at > 0 && isWordChar(all.at(at - 1));
            const bool after = at + text.size() < all.size() && isWordChar(all.at(at + text.size()));
            if (before || after) continue;
        }
        const int found = static_cast<int>(at);
        if (!(options & rtfNoHighlight)) {
            QTextCursor c = textCursor();
            c.setPosition(documentPosition(found));
            c.setPosition(documentPosition(found + static_cast<int>(text.size())), QTextCursor::KeepAnchor);
            setTextCursor(c);
        }
        return found;
    }
    return -1;
}

void RichTextBox::LoadFile(const QString& path, int fileType)
{
    QFile file(path);
    if (!file.exists()) throw ControlError(53, QStringLiteral("File not found"));
    if (!file.open(QIODevice::ReadOnly)) throw ControlError(75, QStringLiteral("Path/File access error"));
    const QByteArray bytes = file.readAll();
    if (fileType == rtfText) {
        SetText(os::userTextOf(bytes));
        setTextCursor(QTextCursor(document()));
    } else {
        readRtf(bytes);
        setTextCursor(QTextCursor(document()));
    }
    fileName_ = path;
}

void RichTextBox::SaveFile(const QString& path, int fileType) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ControlError(75, QStringLiteral("Path/File access error"));
    // A text file keeps every character, as a person's other programs read it.
    const QByteArray bytes =
        fileType == rtfText ? os::userTextBytes(Text()) : rtf::Writer(*document(), logicalDpiY()).write();
    if (file.write(bytes) != bytes.size()) throw ControlError(75, QStringLiteral("Path/File access error"));
}

int RichTextBox::CharFromPos(const QPoint& pixel) const
{
    // The nearest cursor position is the boundary after the character when
    // the point is in the character's right half: the character is then the
    // one before it, on the same line.
    const QTextCursor c = cursorForPosition(pixel);
    int position = c.position();
    const QTextBlock block = c.block();
    const int inBlock = position - block.position();
    if (inBlock > 0 && block.layout()) {
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        if (line.isValid() && inBlock > line.textStart() && pixel.x() < cursorRect(c).x()) --position;
    }
    return textOffset(position);
}

QString RichTextBox::TextMid(int offset, int length) const
{
    offset = std::max(offset, 0);
    if (length <= 0) return QString();
    const QTextDocument* doc = document();
    const int last = doc->characterCount() - 1;
    const int from = documentPosition(offset);
    // A paragraph break is two characters of Text: an end between them
    // takes the break in and cuts it after its first character.
    int to = documentPosition(offset + length);
    if (textOffset(to) < offset + length) ++to;
    to = std::min(to, last);
    if (to <= from) return QString();
    QTextCursor c(const_cast<QTextDocument*>(doc));
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    // A start on the second character of a break skips the first.
    return rtf::toPlainText(c.selectedText()).mid(offset - textOffset(from), length);
}

void RichTextBox::SetMousePointer(int pointer)
{
    const int value = pointer == rtfCustom ? rtfCustom : rtfDefault;
    if (value == rtfCustom) {
        if (!ownPointer_) ownPointer_ = viewport()->cursor();
        viewport()->setCursor(mouseIcon_.value_or(*ownPointer_));
    } else if (ownPointer_) {
        viewport()->setCursor(*ownPointer_);
        ownPointer_.reset();
    }
    mousePointer_ = value;
}

void RichTextBox::SetMouseIcon(const QCursor& icon)
{
    mouseIcon_ = icon;
    if (mousePointer_ == rtfCustom) viewport()->setCursor(icon);
}

// ---- editing ----

void RichTextBox::Cut()
{
    if (!selectionProtected() && !isReadOnly()) QTextEdit::cut();
}

void RichTextBox::Copy() { QTextEdit::copy(); }

void RichTextBox::Paste()
{
    if (selectionProtected() || isReadOnly()) return;
    const QMimeData* held = os::clipboardContents();
    if (!held || !canInsertFromMimeData(held)) return;
    insertFromMimeData(held);
    ensureCursorVisible();
}

void RichTextBox::Clear()
{
    if (selectionProtected() || isReadOnly()) return;
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
}

void RichTextBox::InsertFileObject(const QString& path)
{
    QFile file(path);
    if (!file.exists()) throw ControlError(53, QStringLiteral("File not found"));
    requireNotHeld(path);
    if (!file.open(QIODevice::ReadOnly)) throw ControlError(75, QStringLiteral("Path/File access error"));
    const QByteArray group = rtf::packageGroup(QFileInfo(path).fileName(), QDir::toNativeSeparators(path),
                                               file.readAll(), 1440, 1080);
    SetSelRTF(QString::fromLatin1("{\\rtf1\\ansi " + group + "}"));
}

void RichTextBox::requireNotHeld(const QString& path)
{
    if (os::HeldFiles::names(path)) throw ControlError(75, QStringLiteral("Path/File access error"));
}

// ---- protection ----

bool RichTextBox::rangeProtected(int from, int to) const
{
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= from || f.position() >= to) continue;
            if (f.charFormat().boolProperty(rtf::kProtected)) return true;
        }
    }
    return false;
}

bool RichTextBox::selectionProtected() const
{
    const QTextCursor c = textCursor();
    return c.hasSelection() && rangeProtected(c.selectionStart(), c.selectionEnd());
}

void RichTextBox::requireUnprotected() const
{
    if (selectionProtected()) throw ControlError(32011, QStringLiteral("The selection contains protected text"));
}

// Whether a key would change protected text. Insertion is refused only
// inside protected text (both neighbours protected).
bool RichTextBox::keyRefused(QKeyEvent* event)
{
    const bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const bool changing = deleting || !event->text().isEmpty() || event->matches(QKeySequence::Cut)
                       || event->matches(QKeySequence::Paste);
    if (!changing || isReadOnly()) return false;
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo) || event->matches(QKeySequence::SelectAll))
        return false;
    const QTextCursor c = textCursor();
    if (c.hasSelection()) return rangeProtected(c.selectionStart(), c.selectionEnd());
    const int p = c.position();
    if (event->key() == Qt::Key_Backspace) return p > 0 && rangeProtected(p - 1, p);
    if (event->key() == Qt::Key_Delete) return rangeProtected(p, p + 1);
    return p > 0 && rangeProtected(p - 1, p) && rangeProtected(p, p + 1);
}

// Text put in at the caret takes the format of the character before it,
// but never that of a picture or an embedded object: it would be part of
// the picture, drawn and written as the picture alone.
void RichTextBox::plainFormatAtCaret()
{
    const QTextCursor c = textCursor();
    if (c.hasSelection()) return;
    QTextCharFormat format = c.charFormat();
    bool object = false;
    for (const int property : kObjectProperties) {
        object = object || format.hasProperty(property);
        format.clearProperty(property);
    }
    if (object) setCurrentCharFormat(format);
}

// ---- events ----

bool RichTextBox::event(QEvent* event)
{
    // Both redo keys are the box's own, also where the platform's key
    // bindings name only one of them.
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly() && isRedoKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    int code = vbKeyCode(event);
    const int shift = vbShiftState(event->modifiers());
    if (code != 0) {
        emit KeyDown(code, shift);
        if (code == 0) {
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Undo)) {
        if (!isReadOnly()) Undo();
        event->accept();
        return;
    }
    if (isRedoKey(event)) {
        if (!isReadOnly()) Redo();
        event->accept();
        return;
    }
    QString typed = event->text();
    if (!typed.isEmpty() && (typed.at(0).unicode() >= 0x20 || typed == QLatin1String("\r")
                             || typed == QLatin1String("\b") || typed == QLatin1String("\t"))) {
        int ascii = typed.at(0).unicode();
        const int original = ascii;
        emit KeyPress(ascii);
        if (ascii == 0) {
            event->accept();
            return;
        }
        if (ascii != original) {
            QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(QChar(ascii)),
                              event->isAutoRepeat(), event->count());
            if (keyRefused(&changed)) return;
            typeKey(&changed);
            return;
        }
    }
    if (keyRefused(event)) {
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) plainFormatAtCaret();
    if (!event->text().isEmpty() && !textCursor().hasSelection()
        && textCursor().charFormat().boolProperty(rtf::kProtected)) {
        // Text typed after protected text is not protected itself.
        QTextCharFormat f = currentCharFormat();
        f.clearProperty(rtf::kProtected);
        setCurrentCharFormat(f);
    }
    typeKey(event);
}

void RichTextBox::keyReleaseEvent(QKeyEvent* event)
{
    int code = vbKeyCode(event);
    if (code != 0 && !event->isAutoRepeat()) emit KeyUp(code, vbShiftState(event->modifiers()));
    QTextEdit::keyReleaseEvent(event);
}

void RichTextBox::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit MouseDown(vbButtons(event->button()), vbShiftState(event->modifiers()), toTwips(qRound(p.x())),
                   toTwipsY(qRound(p.y())));
    QTextEdit::mousePressEvent(event);
}

void RichTextBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit MouseMove(vbButtons(event->buttons()), vbShiftState(event->modifiers()), toTwips(qRound(p.x())),
                   toTwipsY(qRound(p.y())));
    QTextEdit::mouseMoveEvent(event);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    const int button = vbButtons(event->button());
    emit MouseUp(button, vbShiftState(event->modifiers()), toTwips(qRound(p.x())), toTwipsY(qRound(p.y())));
    QTextEdit::mouseReleaseEvent(event);
    if (button == vbLeftButton) emit Click();
}

void RichTextBox::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (!focusedFromOutside(*this, *event)) emit GotFocus();
}

// A framed box, where a picture cannot be shown.
static QImage emptyFrame()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 31, 31);
    return image;
}

// Embedded objects are drawn as a file icon above their name; pictures the
// reader kept but cannot show as a framed box.
QVariant RichTextBox::loadResource(int type, const QUrl& name)
{
    // A text names its pictures by file names (a page pasted or dropped:
    // <img src="file:…">), and the toolkit reads a local one itself when
    // nobody gives it a picture: never a file of the program's own, which
    // shows as an empty frame.
    if (os::HeldFiles::names(localFileOf(name)) || os::HeldFiles::names(name.toString()))
        return emptyFrame();
    if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String(rtf::kObjectScheme)) {
        const QString label = QUrl::fromPercentEncoding(name.path(QUrl::FullyEncoded).toLatin1());
        QImage image(96, 72, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        painter.drawPixmap(32, 4, icon.pixmap(32, 32));
        painter.setPen(palette().color(QPalette::Text));
        QFont small = font();
        small.setPointSizeF(8);
        painter.setFont(small);
        painter.drawText(QRect(0, 40, 96, 30), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         painter.fontMetrics().elidedText(label, Qt::ElideMiddle, 190));
        return image;
    }
    if (type == QTextDocument::ImageResource && name.toString() == QLatin1String(rtf::kKeptPictureName))
        return emptyFrame();
    return QTextEdit::loadResource(type, name);
}

QMimeData* RichTextBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextCursor c = textCursor();
    data->setText(SelText());
    data->setData(kRtfMime, rtf::Writer(*document(), logicalDpiY()).write(c.selectionStart(), c.selectionEnd()));
    // Programs that take no rich text still get the picture.
    if (const QImage picture = pictureOfSelection(); !picture.isNull()) data->setImageData(picture);
    if (secret_) os::markSecret(data);
    return data;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    if (!os::holdsData(source)) return false;
    return source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || holdsPicture(source) || source->hasUrls()
        || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    // A clipboard nobody owns offers nothing, and Qt's own insertion cannot
    // take that (a key, a middle click or a drop may bring it).
    if (!os::holdsData(source) || selectionProtected() || isReadOnly()) return;
    // Files that would be embedded are looked at first: one of the
    // program's own refuses the whole drop or paste, and the text stays as
    // it was.
    for (const QString& file : filesRead(source))
        if (refuseHeldFile(file, QStringLiteral("inserted"))) return;
    // The selection goes first, so that the format at the caret is the one
    // the inserted text gets; both are one step of the edit history.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    if (step.hasSelection()) {
        step.removeSelectedText();
        setTextCursor(step);
    }
    plainFormatAtCaret();
    insertMimeData(source);
    step.endEditBlock();
}

bool RichTextBox::takesFiles(const QMimeData* source)
{
    return source->hasUrls() && !source->hasFormat(kRtfMime) && !source->hasFormat(kRtfMimeAlt) &&
           !holdsPicture(source);
}

QStringList RichTextBox::filesRead(const QMimeData* source)
{
    QStringList files;
    if (takesFiles(source))
        for (const QUrl& url : source->urls())
            if (url.isLocalFile()) files << url.toLocalFile();
    // The files a page names, which the toolkit reads by their names.
    if (source->hasHtml() && !source->hasFormat(kRtfMime) && !source->hasFormat(kRtfMimeAlt) &&
        !holdsPicture(source))
        files << filesNamedByPage(source->html());
    return files;
}

QString RichTextBox::localFileOf(const QUrl& name)
{
    if (name.isLocalFile()) return name.toLocalFile();
    return name.scheme().isEmpty() ? name.path() : QString();
}

void RichTextBox::insertMimeData(const QMimeData* source)
{
    const QString format = source->hasFormat(kRtfMime) ? kRtfMime : kRtfMimeAlt;
    if (source->hasFormat(format)) {
        QTextCursor c = textCursor();
        rtf::insert(source->data(format), c);
        setTextCursor(c);
        return;
    }
    if (insertPictureOf(source)) return;
    // Files dropped or pasted are embedded.
    if (takesFiles(source)) {
        bool embedded = false;
        for (const QUrl& url : source->urls()) {
            if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) continue;
            try {
                InsertFileObject(url.toLocalFile());
                embedded = true;
            } catch (const ControlError&) {
                // An unreadable file is left out.
            }
        }
        if (embedded) return;
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace ui
