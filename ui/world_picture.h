#pragma once
// Where "Salvar imagem do mundo" puts a picture, and how the status bar names the place.

#include <QString>
#include <filesystem>

class QFontMetrics;

namespace tivaro::ui {

//! A file not there yet: "Tivaro <date> <time>.png" (" (2)"... for another in the same second) in the
//! folder "Tivaro" of the user's pictures folder (of the home folder when there is none).
std::filesystem::path NewWorldPictureFile();
//! message (with "%1" for the place) naming file within width pixels: its folder from the home folder, cut
//! in the middle if it must be, then the file's name whole.
QString NamingPictureFile(const QString& message, const std::filesystem::path& file,
                          const QFontMetrics& metrics, int width);

} // namespace tivaro::ui
