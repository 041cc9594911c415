// Pictures put into the box, and double clicks on embedded files.
#include "platform/rtf/Embedded.h"
#include "platform/rtf/Properties.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace ui {

namespace {

constexpr int kTwipsPerPixel = 15;

// Pictures other programs put on the clipboard, in the order they are
// taken: PNG and JPEG keep their bytes, a bitmap becomes PNG. Failing
// those, the platform's own picture of the clipboard.
constexpr const char* kPictureTypes[] = {"image/png", "image/jpeg", "image/bmp"};

[[noreturn]] void notAPicture() { throw ControlError(481, QStringLiteral("Invalid picture")); }

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG")) notAPicture();
    return bytes;
}

} // namespace

void RichTextBox::InsertPicture(const QString& path)
{
    QFile file(path);
    if (!file.exists()) throw ControlError(53, QStringLiteral("File not found"));
    requireNotHeld(path);
    if (!file.open(QIODevice::ReadOnly)) throw ControlError(75, QStringLiteral("Path/File access error"));
    insertPictureFile(file.readAll());
}

// The bytes of a picture file: PNG and JPEG go in as they are, other kinds
// as PNG.
void RichTextBox::insertPictureFile(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format == "png" || format == "jpeg") {
        // Kept as they are: the box stores and shows both kinds.
        QSize size = reader.size();
        if (!size.isValid()) {
            const QImage image = reader.read();
            if (image.isNull()) notAPicture();
            size = image.size();
        }
        insertPictureBytes(bytes, size);
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) notAPicture();
    insertPictureBytes(pngBytes(image), image.size());
}

void RichTextBox::InsertPicture(const QImage& image)
{
    if (image.isNull()) notAPicture();
    insertPictureBytes(pngBytes(image), image.size());
}

// The picture goes in as rich text, so that it is one step of the edit
// history and is written and read like any picture of a loaded entry.
void RichTextBox::insertPictureBytes(const QByteArray& bytes, const QSize& size)
{
    const bool jpeg = bytes.startsWith("\xFF\xD8");
    QByteArray group = "{\\rtf1\\ansi {\\pict";
    group.append(jpeg ? "\\jpegblip" : "\\pngblip");
    group.append("\\picw").append(QByteArray::number(size.width()));
    group.append("\\pich").append(QByteArray::number(size.height()));
    group.append("\\picwgoal").append(QByteArray::number(size.width() * kTwipsPerPixel));
    group.append("\\pichgoal").append(QByteArray::number(size.height() * kTwipsPerPixel));
    group.append('\n').append(bytes.toHex()).append("}}");
    SetSelRTF(QString::fromLatin1(group));
}

bool RichTextBox::holdsPicture(const QMimeData* source)
{
    for (const char* type : kPictureTypes) {
        if (source->hasFormat(QString::fromLatin1(type))) return true;
    }
    return source->hasImage();
}

bool RichTextBox::insertPictureOf(const QMimeData* source)
{
    for (const char* type : kPictureTypes) {
        const QString mime = QString::fromLatin1(type);
        if (!source->hasFormat(mime)) continue;
        try {
            insertPictureFile(source->data(mime));
            return true;
        } catch (const ControlError&) {
            // Not readable as it says: the next kind, or the platform's
            // own picture, may be.
        }
    }
    if (!source->hasImage()) return false;
    const QImage image = qvariant_cast<QImage>(source->imageData());
    if (image.isNull()) return false;
    InsertPicture(image);
    return true;
}

QImage RichTextBox::pictureOfSelection() const
{
    const QTextCursor c = textCursor();
    const int from = c.selectionStart(), to = c.selectionEnd();
    const QString scheme = QLatin1String(rtf::kPictureScheme) + QLatin1Char(':');
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= from || f.position() >= to || !f.charFormat().isImageFormat()) continue;
            const QString name = f.charFormat().toImageFormat().name();
            if (!name.startsWith(scheme)) continue;
            const QVariant shown = document()->resource(QTextDocument::ImageResource, QUrl(name));
            const QImage image = shown.typeId() == QMetaType::QByteArray ? QImage::fromData(shown.toByteArray())
                                                                           : qvariant_cast<QImage>(shown);
            if (!image.isNull()) return image;
        }
    }
    return {};
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF point = event->position();
        const QPointF inDocument = point + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const int hit = document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
        // The hit is the nearer edge of a character: the object may be the
        // character after it or the one before.
        for (const int at : {hit, hit - 1}) {
            if (hit < 0 || at < 0) continue;
            QTextCursor c(document());
            c.setPosition(at);
            if (!c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor)) continue;
            const QTextCharFormat format = c.charFormat();
            if (!format.isImageFormat() || !format.hasProperty(rtf::kObjectClass)) continue;
            QTextCursor left(document());
            left.setPosition(at);
            const int from = cursorRect(left).left();
            const int to = cursorRect(c).left();
            if (point.x() < from || point.x() > to) continue;
            const auto package = rtf::readPackage(format.property(rtf::kRawGroup).toByteArray());
            if (!package) continue;
            event->accept();
            emit ObjectDblClick(package->label, package->contents);
            return;
        }
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

} // namespace ui
