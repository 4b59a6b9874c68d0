// shell/SplashPictureTool.cpp — splash_picture, run by the build: draws the splash window's
// picture and writes its plain pixels (SplashPicturePixels) to the path given, to be built into
// the program.
// usage: splash_picture <output.rgb>
#include "SplashPicture.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splash_picture <output.rgb>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray pixels = SplashPicturePixels(DrawSplashPicture());
    if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size() || !file.flush()) {
        std::fprintf(stderr, "splash_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
