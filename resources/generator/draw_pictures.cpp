// Draws every picture of the program into the resources folder given on the command line.
#include "resources/generator/about_pictures.h"
#include "resources/generator/coolbar_picture.h"
#include "resources/generator/glyphs.h"
#include "resources/generator/speaker_icons.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

using discavo::pictures::PictureList;

// Stops at the first failure; pictures saved before it stay in the folder.
bool save_all(const QDir &folder, const PictureList &pictures)
{
    for (const auto &picture : pictures) {
        const QString path = folder.filePath(picture.path);
        // The subfolder has to exist first, as save() creates none: "about/icon.png" needs
        // "about".
        if (!folder.mkpath(QFileInfo(path).path()) || !picture.image.save(path, "PNG")) {
            QTextStream(stderr) << "cannot write " << path << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // argv[0] is the program, so one argument makes 2. Wrong usage exits with 2, a failed run with
    // 1.
    if (argc != 2) {
        QTextStream(stderr) << "usage: discavo_draw_pictures <resources folder>\n";
        return 2;
    }
    try {
        const QDir folder(QString::fromLocal8Bit(argv[1]));
        // The list is built whole before the loop starts, so an exception while drawing any family
        // leaves nothing written.
        for (const PictureList &family : {discavo::pictures::speaker_icons(), discavo::pictures::glyphs(),
                                          discavo::pictures::coolbar_picture(), discavo::pictures::about_pictures()})
            if (!save_all(folder, family))
                return 1;
    } catch (const std::exception &error) {
        QTextStream(stderr) << error.what() << '\n';
        return 1;
    }
    return 0;
}
