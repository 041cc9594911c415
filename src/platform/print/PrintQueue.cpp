/*
 * Looks up one named queue through CUPS and turns the answer into a sentence for the user, or into
 * an empty string when jobs are accepted.
 */
#include "platform/print/PrintQueue.h"

#include <cups/cups.h>

namespace print {

QString QueueRefusal(const QString& name)
{
    // The queue's own name, without an instance ("queue/instance").
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    // "office/draft" is looked up as queue "office" with instance "draft"; a plain "office" passes
    // a null instance.
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toLocal8Bit();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        return QStringLiteral("The print system does not know the printer \"%1\": %2")
            .arg(name, QString::fromLocal8Bit(cupsLastErrorString()));
    }
    // Both options are copied into strings here because cupsFreeDests releases the memory they
    // point into.
    const QString accepting =
        QString::fromLatin1(cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options));
    const QString message =
        QString::fromLocal8Bit(cupsGetOption("printer-state-message", dest->num_options, dest->options)).trimmed();
    cupsFreeDests(1, dest);
    // An option the queue does not report becomes a null string and counts as accepting.
    if (accepting.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && accepting != QLatin1String("0"))
        return QString();
    QString refusal = QStringLiteral("The printer \"%1\" is not accepting jobs").arg(name);
    if (!message.isEmpty()) refusal += QStringLiteral(": ") + message;
    return refusal + QLatin1Char('.');
}

} // namespace print
