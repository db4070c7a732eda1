// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramInfo.h"

#include "WindowText.h"

namespace bildorax {

// Maps one command line argument to the text to print, with an empty string for everything else.
// The match is exact, so "-h" or "--Help" gives the empty string.
QString ProgramInfo(const QString& argument) {
    if (argument == QLatin1String("--version"))
        return QStringLiteral("bildorax " BILDORAX_VERSION "\n");
    if (argument != QLatin1String("--help"))
        return {};
    // The whole literal is the lookup key for its translation, so changing even a line break here
    // detaches the existing translations.
    return WindowText::tr(R"(Aufruf: bildorax [--help | --version]

Tarveks Bildorax wandelt die Bilder eines Ordners in einem Durchgang um: in ein
anderes Format, auf eine neue Größe, mit einer JPEG-Stufe und einem
Namensschema. Beim Start fragt das Fenster nach dem Ordner mit den Bildern.
Weitere Argumente liest es nicht; Qt nimmt seine eigenen (etwa -platform).

Dasselbe ohne Fenster, für Skripte und Server: bildorax-batch --help
)");
}

} // namespace bildorax
