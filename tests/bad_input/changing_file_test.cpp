// Files that change under a running device: deleted, replaced by another file, or
// overwritten in place with junk. The run must still end and return the window to Ready.

#include "bad_file_corpus.h"
#include "bad_input_fixture.h"

#include <QFile>

#include <cstdio>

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

const std::pair<const char *, QString Library::*> kFiles[] = {
    {"wav", &Library::wavPcm16}, {"mid", &Library::midType1}, {"avi", &Library::avi},
    {"mp3", &Library::mp3},      {"dat", &Library::dat},
};

class ChangingFileTest : public BadInputTest {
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

TEST_F(ChangingFileTest, ARunWhoseFileChangesStillEndsAndReturnsToReady)
{
    for (const auto &[extension, valid] : kFiles) {
        for (const ChangeCase &c : kChanges) {
            const std::string label = std::string(c.name) + '.' + extension;
            SCOPED_TRACE(label);
            heartbeat->setCase(label);
            const QString file = put(QString::fromStdString(label),
                                     media::test::readBytes(media::test::library().*valid));
            select(file);
            ASSERT_EQ(play(), QString());
            ASSERT_TRUE(
                waitUntil([&] { return window->MciPlayer1->position() >= 300 || !window->MciPlayer1->isOpen(); }));
            apply(c.change, file);
            EXPECT_TRUE(waitForReady(8000)) << "the run did not end";
            expectReady();
        }
    }
}

} // namespace
} // namespace discavo::testing
