#pragma once

#include "platform/rtf/Properties.h"
#include "platform/ui/RichTextBox.h"

#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

// The files embedded in a rich text box as the user meets them: the names
// they show, the pictures drawn for them, and a double click on one.
namespace embeddedObjects {

// The positions of the embedded objects, in the order of the text.
inline QList<int> positions(const ui::RichTextBox& box)
{
    QList<int> found;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(rtf::kObjectClass))
                for (int i = 0; i < it.fragment().length(); ++i) found << it.fragment().position() + i;
    return found;
}

inline QTextCharFormat formatAt(const ui::RichTextBox& box, int position)
{
    QTextCursor c(box.document());
    c.setPosition(position);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return c.charFormat();
}

// The names the objects are stored and shown under.
inline QStringList labels(const ui::RichTextBox& box)
{
    QStringList names;
    for (const int at : positions(box)) names << formatAt(box, at).stringProperty(rtf::kObjectLabel);
    return names;
}

// The picture the box draws for the object at `position`.
inline QImage drawn(ui::RichTextBox& box, int position)
{
    const QUrl name(formatAt(box, position).toImageFormat().name());
    return qvariant_cast<QImage>(static_cast<QTextEdit&>(box).loadResource(QTextDocument::ImageResource, name));
}

// The picture the box draws for an object that shows `label`.
inline QImage drawnFor(ui::RichTextBox& box, const QString& label)
{
    const QUrl name(QLatin1String(rtf::kObjectScheme) + QLatin1Char(':') +
                    QString::fromLatin1(QUrl::toPercentEncoding(label)));
    return qvariant_cast<QImage>(static_cast<QTextEdit&>(box).loadResource(QTextDocument::ImageResource, name));
}

// Double-clicks the `index`th embedded object with the mouse.
inline void doubleClick(ui::RichTextBox& box, int index = 0)
{
    const QList<int> all = positions(box);
    ASSERT_LT(index, all.size());
    const int position = all.at(index);
    QTextCursor c(box.document());
    c.setPosition(position);
    const QRect left = box.cursorRect(c);
    c.setPosition(position + 1);
    const QRect right = box.cursorRect(c);
    const QPoint at((left.left() + right.left()) / 2, left.bottom() - 4);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, at);
}

} // namespace embeddedObjects
