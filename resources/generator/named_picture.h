#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace discavo::pictures {

// A finished picture and its path below the resources folder.
struct NamedPicture {
    QString path;
    QImage image;
};

using PictureList = std::vector<NamedPicture>;

} // namespace discavo::pictures
