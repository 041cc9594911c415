#pragma once

#include <QByteArray>
#include <QString>

// Text files in the Windows-1252 code page with CR LF line breaks.
namespace os {

QString fromAnsi(const QByteArray& bytes);
// Characters the code page lacks become '?'.
QByteArray toAnsi(const QString& text);

} // namespace os
