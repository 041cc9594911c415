// Fuzz target for the RTF reader: any input must read, write, read again and
// insert into other text without crashing, and the plain-text reading must
// give the document's text.
#include "platform/rtf/PlainText.h"
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_reader_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    rtf::read(input, doc);
    const QString text = rtf::plainText(input);
    if (text != rtf::plainText(doc)) std::abort();

    const QByteArray written = rtf::Writer(doc).write();
    QTextDocument again;
    rtf::read(written, again);
    if (rtf::plainText(again) != rtf::plainText(doc)) std::abort();
    // Inserting into existing text goes through the other path of the reader.
    QTextCursor cursor(&again);
    cursor.setPosition(again.characterCount() / 2);
    rtf::insert(input, cursor);
    if (cursor.position() < 0 || cursor.position() >= again.characterCount()) std::abort();
    if (doc.characterCount() > 2) {
        const QByteArray part = rtf::Writer(doc).write(1, doc.characterCount() - 2);
        rtf::plainText(part);
    }
    return 0;
}
