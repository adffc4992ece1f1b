/*
 * Holds the table of formats and, from bytes the caller has already read, builds one damaged copy
 * per kind of damage.
 */
#include "corpus_files.h"

namespace discavo::bad_input {

using media::test::Library;

const std::vector<CorpusFormat> &corpusFormats()
{
    // The cda entry has no valid file, so a caller must test that pointer before using it.
    static const std::vector<CorpusFormat> formats{
        {"wav", &Library::wavPcm16, 44, &Library::ogg}, {"mid", &Library::midType1, 22, &Library::wavPcm8},
        {"rmi", &Library::rmi, 42, &Library::mp3},      {"cda", nullptr, 20, &Library::midType0},
        {"avi", &Library::avi, 512, &Library::mpg},     {"dat", &Library::dat, 44, &Library::avi},
        {"mp3", &Library::mp3, 128, &Library::ogg},     {"mpg", &Library::mpg, 32, &Library::wavPcm8},
        {"ogg", &Library::ogg, 58, &Library::avi},
    };
    return formats;
}

std::vector<CorpusFile> damagedFiles(const CorpusFormat &format, const QByteArray &valid, const QByteArray &other)
{
    std::vector<CorpusFile> files;
    // Seeds run 1, 2, 3 in the order of kAllDamages, so reordering that list gives a damage
    // another seed.
    uint32_t seed = 1;
    for (Damage damage : kAllDamages)
        files.push_back({damageName(damage) + '.' + format.extension, damage,
                         damaged(valid, damage, format.headerBytes, other, seed++)});
    return files;
}

} // namespace discavo::bad_input
