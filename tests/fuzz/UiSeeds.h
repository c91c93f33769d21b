#pragma once
// Seeds of the player's fuzz targets, written into folders named after the targets.

#include <string>
#include <vector>

namespace menu::fuzz {

// Writes FOLDER/page, FOLDER/picture, FOLDER/profile, FOLDER/points and FOLDER/decoder_stream:
// the page texts given compiled, pages and pictures made here, and the MP3 files given as
// streams of each kind.
void WriteUiSeeds(const std::string& folder, const std::vector<std::string>& page_texts,
                  const std::vector<std::string>& mp3_files);

}  // namespace menu::fuzz
