/*
 * Gives the print tests their engine setup, the way to print to a PDF and the readers for the
 * result. Reading goes through poppler's command line tools, whose standard output is parsed into
 * text, fields, fonts or word boxes; rendered pages take the way over a PNG in the test's own
 * folder. A tool that cannot be run shows up as an empty or zero result, so the tests' own checks
 * have to notice it.
 */
#include "PrintFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False when the program could not be started or needs more than 30 seconds; callers then see
    // the same empty string as from a tool that printed nothing.
    if (!process.waitForFinished(30000)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

void PrintFixture::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // The hook is a member of the fixture while the pointer to it is set outside, so TearDown has
    // to clear it before the fixture is destroyed.
    ui::setHook(&hook_);
    engine_.SetPreview(true);
}

void PrintFixture::TearDown() { ui::setHook(nullptr); }

QString PrintFixture::printTo(const QString& name)
{
    const QString path = file(name);
    engine_.SetDevice(print::PrintEngine::kPdfPrinter);
    engine_.SetOutputFile(path);
    // The document must already be closed with EndDoc. A failed print is recorded here, but the
    // path is still returned and the test goes on.
    EXPECT_TRUE(engine_.PrintDoc());
    return path;
}

QString PrintFixture::pdfText(const QString& pdf, int page)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The final dash sends the text to standard output, where run() collects it, instead of to a
    // file.
    arguments << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

QString PrintFixture::pdfInfo(const QString& pdf, const QString& field)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // The colon belongs to the match, so asking for "Page" does not find "Pages:" or "Page size:".
    // From "Pages:   2" the cut at 6 and the trim leave "2".
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed();
    return QString();
}

int PrintFixture::pdfPages(const QString& pdf) { return pdfInfo(pdf, QStringLiteral("Pages")).toInt(); }

QStringList PrintFixture::pdfFonts(const QString& pdf)
{
    QStringList names;
    const QStringList rows = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    // The first two rows are the table's heading and its line of dashes. The empty piece after the
    // last line break is dropped by the check on the name.
    for (int i = 2; i < rows.size(); ++i) {
        const QString name = rows[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty()) names << name;
    }
    return names;
}

QImage PrintFixture::pdfPage(const QString& pdf, int page, int dpi)
{
    // The name depends on the page number alone, so the same page of another PDF replaces the
    // picture; an image already returned is in memory and keeps its content.
    const QString prefix = file(QStringLiteral("page%1").arg(page));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                                     QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), pdf, prefix});
    // With -singlefile the tool adds only the extension and no page number. If no picture was
    // written, the image is null.
    return QImage(prefix + QStringLiteral(".png"));
}

std::vector<PrintFixture::Word> PrintFixture::pdfWords(const QString& pdf, int page)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        // The text is the fifth group but the first field of Word; the four box edges follow in
        // the order of the markup.
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

PrintFixture::Word PrintFixture::findWord(const std::vector<Word>& words, const QString& text)
{
    for (const Word& w : words)
        if (w.text == text) return w;
    return {};
}

QStringList PrintFixture::lines(const QString& text)
{
    QStringList out;
    // The form feed that pdftotext puts after each page also ends a line. Only the test for blanks
    // trims, so the lines kept retain their indentation.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
        if (!line.trimmed().isEmpty()) out << line;
    return out;
}
