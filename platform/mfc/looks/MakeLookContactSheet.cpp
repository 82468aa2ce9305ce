// Writes the contact sheet of every application look to the PNG file named on
// the command line. Runs headless: the platform defaults to "offscreen".
#include "platform/mfc/looks/LookContactSheet.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QImage sheet = kinetrope::looks::RenderLookContactSheet();
    if (sheet.isNull()) {
        std::fprintf(stderr, "a look could not be applied\n");
        return 1;
    }
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
