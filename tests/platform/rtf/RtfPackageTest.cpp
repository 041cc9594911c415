#include "platform/rtf/Embedded.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The fields of an embedded file's native data, read as another program
// reads the layout: the ANSI fields, the contents, and then the UTF-16
// temporary path, name and original path when they follow.
struct NativeFields {
    QByteArray label, path, tempPath, contents;
    QStringList unicode;   // temporary path, name, original path
    bool whole = false;    // every byte was accounted for
};

quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

NativeFields fieldsOf(const QByteArray& objectData)
{
    NativeFields f;
    qsizetype at = 8;
    const quint32 classLength = u32(objectData, at);
    at += 4 + classLength + 8;                      // class name, topic and item
    const quint32 nativeSize = u32(objectData, at);
    at += 4;
    const QByteArray native = objectData.mid(at, nativeSize);
    EXPECT_EQ(native.size(), static_cast<qsizetype>(nativeSize));
    qsizetype n = 2;
    const auto zString = [&] {
        const qsizetype end = native.indexOf('\0', n);
        const QByteArray s = native.mid(n, end - n);
        n = end + 1;
        return s;
    };
    f.label = zString();
    f.path = zString();
    n += 4;
    const quint32 tempLength = u32(native, n);
    f.tempPath = native.mid(n + 4, tempLength - 1);
    n += 4 + tempLength;
    const quint32 size = u32(native, n);
    f.contents = native.mid(n + 4, size);
    n += 4 + size;
    while (n + 4 <= native.size()) {
        const quint32 chars = u32(native, n);
        QString s;
        for (quint32 i = 0; i < chars; ++i) s.append(QChar(qFromLittleEndian<quint16>(native.constData() + n + 4 + 2 * i)));
        f.unicode << s;
        n += 4 + 2 * chars;
    }
    f.whole = n == native.size();
    return f;
}

// The native data as the program wrote it before names had a Unicode part:
// ANSI fields only, ending with the contents.
QByteArray ansiOnlyData(const QByteArray& label, const QByteArray& path, const QByteArray& contents,
                        const QByteArray& after = {})
{
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    QByteArray native = QByteArray("\x02\x00", 2) + label + '\0' + path + '\0' + QByteArray("\x00\x00\x03\x00", 4) +
                        le32(static_cast<quint32>(path.size() + 1)) + path + '\0' +
                        le32(static_cast<quint32>(contents.size())) + contents + after;
    return le32(0x501) + le32(2) + le32(8) + QByteArray("Package", 8) + le32(0) + le32(0) +
           le32(static_cast<quint32>(native.size())) + native + le32(0x501) + le32(0);
}

QByteArray groupOf(const QByteArray& objectData)
{
    return "{\\object\\objemb{\\*\\objclass Package}\\objw1440\\objh1080{\\*\\objdata " + objectData.toHex() + "}}";
}

} // namespace

// An embedded file keeps its true name and path whatever letters they hold:
// read back here from the Unicode part, while the ANSI fields hold what the
// code page can (other letters as '_') for programs that read only those.
TEST(RtfPackageTest, NamesKeepTheirLettersAndTheAnsiFieldsStayReadable)
{
    const struct {
        const char* name;
        QString label;
        QString path;
        QByteArray ansiLabel;
    } cases[] = {
        {"Cyrillic path", QStringLiteral("отчёт.txt"), QStringLiteral("/home/юля/Документы/отчёт.txt"),
         "_____.txt"},
        {"CJK name", QStringLiteral("日本 報告.txt"), QStringLiteral("/home/u/日本 報告.txt"), "__ __.txt"},
        {"Arabic", QStringLiteral("تقرير.pdf"), QStringLiteral("/srv/تقرير.pdf"), "_____.pdf"},
        {"emoji with a joiner", QStringLiteral("👩‍💻 notes.md"), QStringLiteral("/tmp/👩‍💻 notes.md"),
         "___ notes.md"},
        {"combining mark", QStringLiteral("re\u0301sume\u0301 café.odt"), QStringLiteral("/d/re\u0301sume\u0301 café.odt"),
         "re_sume_ caf\xe9.odt"},
        {"spaces and %", QStringLiteral("50% off plan.ods"), QStringLiteral("/home/u/a b/50% off plan.ods"),
         "50% off plan.ods"},
        {"ASCII", QStringLiteral("plan.ods"), QStringLiteral("/home/u/plan.ods"), "plan.ods"},
    };
    const QByteArray contents("line one\r\n\x00\x01\xff", 13);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = rtf::packageData(c.label, c.path, contents);
        const NativeFields f = fieldsOf(data);
        EXPECT_EQ(f.label, c.ansiLabel);
        EXPECT_TRUE(f.path.endsWith('/' + c.ansiLabel)) << f.path.constData();
        EXPECT_FALSE(f.path.contains('?')) << f.path.constData();
        EXPECT_EQ(f.tempPath, f.path);
        EXPECT_EQ(f.contents, contents);
        EXPECT_EQ(f.unicode, (QStringList{c.path, c.label, c.path}));
        EXPECT_TRUE(f.whole);

        EXPECT_EQ(rtf::packageLabel(data), c.label);
        const QByteArray group = rtf::packageGroup(c.label, c.path, contents, 1440, 1080);
        EXPECT_EQ(rtf::readObject(group).label, c.label);
        const auto package = rtf::readPackage(group);
        ASSERT_TRUE(package.has_value());
        EXPECT_EQ(package->label, c.label);
        EXPECT_EQ(package->contents, contents);
    }
}

// Objects stored before names had a Unicode part, or by programs that end
// it otherwise or cut it short, read by their ANSI name.
TEST(RtfPackageTest, ObjectsWithoutAUnicodePartReadByTheirAnsiName)
{
    const QByteArray contents("milk\n");
    const struct {
        const char* name;
        QByteArray after;
    } cases[] = {
        {"ends with the contents", {}},
        {"ends with a zero word", QByteArray(2, '\0')},
        {"Unicode part cut short", QByteArray("\x05\x00\x00\x00\x41\x00", 6)},
        {"Unicode lengths past the end", QByteArray("\xff\xff\xff\x7f", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = ansiOnlyData("caf\xe9 list.txt", "C:\\caf\xe9 list.txt", contents, c.after);
        EXPECT_EQ(rtf::packageLabel(data), QStringLiteral("café list.txt"));
        EXPECT_EQ(rtf::readObject(groupOf(data)).label, QStringLiteral("café list.txt"));
        const auto package = rtf::readPackage(groupOf(data));
        ASSERT_TRUE(package.has_value());
        EXPECT_EQ(package->label, QStringLiteral("café list.txt"));
        EXPECT_EQ(package->contents, contents);
    }
}
