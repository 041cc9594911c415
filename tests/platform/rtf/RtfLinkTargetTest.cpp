/*
 * Checks link addresses with non-Latin letters, emoji, spaces, percent and query signs by writing
 * a small document and reading it back. For each address it builds "go " and a linked word, checks
 * the written bytes, and gathers the linked runs of the document read back.
 */
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

// A link's address is written into the HYPERLINK field with all its
// letters, and read back as it was.
TEST(RtfLinkTarget, AddressesKeepEveryLetterThroughAWriteAndARead)
{
    const QString addresses[] = {
        QStringLiteral("http://ru.wikipedia.org/wiki/Мир"),
        QStringLiteral("http://пример.рф/путь?q=мир#раздел"),
        QStringLiteral("https://ja.wikipedia.org/wiki/日本"),
        QStringLiteral("http://ar.wikipedia.org/wiki/مرحبا"),
        QStringLiteral("http://example.org/👩‍💻/re\u0301sume\u0301"),
        QStringLiteral("http://example.org/50% off/a b"),
        QStringLiteral("mailto:имя@пример.рф"),
        QStringLiteral("http://www.example.org/a?b=c#d"),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(address);
        c.insertText(QStringLiteral("go "), QTextCharFormat());
        c.insertText(QStringLiteral("Мир"), link);
        const QByteArray written = rtf::Writer(doc).write();
        // Letters such as those of пример.рф must have been written as escapes. A raw byte of 0x80
        // or more would depend on the code page it is read with.
        for (const char byte : written) ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << written.constData();

        QTextDocument back;
        rtf::read(written, back);
        QString href, shown;
        // Only the first paragraph is walked, as the text has just one. The linked text is joined
        // over its runs, so a link split into several still compares equal.
        for (auto it = back.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) {
                href = it.fragment().charFormat().anchorHref();
                shown += it.fragment().text();
            }
        EXPECT_EQ(href, address);
        EXPECT_EQ(shown, QStringLiteral("Мир"));
    }
}
