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
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace ui {

namespace {

constexpr int kTwipsPerPixel = 15;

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
    if (!file.open(QIODevice::ReadOnly)) throw ControlError(75, QStringLiteral("Path/File access error"));
    QByteArray bytes = file.readAll();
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
