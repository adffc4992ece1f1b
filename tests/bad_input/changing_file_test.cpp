// Files that change under a running device: deleted, replaced by another file, or
// overwritten in place with junk. The run must still end and return the window to Ready.

#include "bad_file_corpus.h"
#include "bad_input_fixture.h"

#include <QFile>

#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>

namespace discavo::testing {
namespace {

using media::test::Library;

enum class Change { Delete, ReplaceByRename, OverwriteInPlace };

struct ChangeCase {
    const char *name;
    Change change;
};

const ChangeCase kChanges[] = {
    {"deleted", Change::Delete},
    {"replaced", Change::ReplaceByRename},
    {"overwritten", Change::OverwriteInPlace},
};

struct FileKind {
    const char *extension;
    QString Library::*valid;
};

const FileKind kFiles[] = {
    {"wav", &Library::wavPcm16}, {"mid", &Library::midType1}, {"avi", &Library::avi},
    {"mp3", &Library::mp3},      {"dat", &Library::dat},
};

void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }
void PrintTo(const FileKind &kind, std::ostream *os) { *os << kind.extension; }

// Every file kind meets every change, each pair a test of its own so that they run side by side.
class ChangingFileTest : public BadInputTest, public ::testing::WithParamInterface<std::tuple<FileKind, ChangeCase>> {
protected:
    void apply(Change change, const QString &file)
    {
        const QByteArray junk = bad_input::randomBytes(64 * 1024, 7);
        const QByteArray encoded = QFile::encodeName(file);
        switch (change) {
        case Change::Delete:
            ASSERT_EQ(std::remove(encoded.constData()), 0);
            break;
        case Change::ReplaceByRename:
            put(QStringLiteral("junk.tmp"), junk);
            ASSERT_EQ(std::rename(QFile::encodeName(path("junk.tmp")).constData(), encoded.constData()), 0);
            break;
        case Change::OverwriteInPlace:
            media::test::writeBytes(file, junk); // truncates the same inode
            break;
        }
    }
};

TEST_P(ChangingFileTest, ARunWhoseFileChangesStillEndsAndReturnsToReady)
{
    const auto &[kind, c] = GetParam();
    const std::string label = std::string(c.name) + '.' + kind.extension;
    heartbeat->setCase(label);
    const QString file = put(QString::fromStdString(label), media::test::readBytes(media::test::library().*kind.valid));
    select(file);
    ASSERT_EQ(play(), QString());
    ASSERT_TRUE(waitUntil([&] { return window->MciPlayer1->position() >= 300 || !window->MciPlayer1->isOpen(); }));
    apply(c.change, file);
    EXPECT_TRUE(waitForReady(8000)) << "the run did not end";
    expectReady();
}

INSTANTIATE_TEST_SUITE_P(Files, ChangingFileTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles), ::testing::ValuesIn(kChanges)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).extension) + '_' + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace discavo::testing
