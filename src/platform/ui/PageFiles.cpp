#include "platform/ui/PageFiles.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace ui {

namespace {

// A document that keeps every name the reader asks it for and gives a
// stand-in for each, so that nothing is read.
class NamesAsked : public QTextDocument {
public:
    QStringList names;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        names << name.toString(QUrl::FullyDecoded);
        if (type == QTextDocument::ImageResource) {
            QImage standIn(1, 1, QImage::Format_ARGB32);
            standIn.fill(Qt::transparent);
            return standIn;
        }
        return QByteArray(" ");
    }
};

QString fileOf(const QString& name)
{
    const QUrl url(name);
    if (url.isLocalFile()) return url.toLocalFile();
    return url.scheme().isEmpty() ? url.path(QUrl::FullyDecoded) : QString();
}

} // namespace

QStringList filesNamedByPage(const QString& html)
{
    NamesAsked page;
    page.setHtml(html);
    QStringList names = page.names;
    // Pictures are asked for only when shown: their names are in the text.
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat format = it.fragment().charFormat(); format.isImageFormat())
                names << format.toImageFormat().name();
    QStringList files;
    for (const QString& name : names) {
        for (const QString& file : {name, fileOf(name)})
            if (!file.isEmpty() && !files.contains(file)) files << file;
    }
    return files;
}

} // namespace ui
