// Which window platform the program asks Qt for, from the session's settings.

#include "app/window_platform.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cctype>
#include <vector>

namespace discavo::testing {
namespace {

// The environment before the call and the one variable checked after it. A null pointer stands for
// an unset variable, both going in and coming out.
struct PlatformCase {
    const char *name;
    const char *display;        // nullptr = unset
    const char *waylandDisplay; // nullptr = unset
    const char *sessionType;    // nullptr = unset
    const char *named;          // QT_QPA_PLATFORM before; nullptr = unset
    const char *expected;       // QT_QPA_PLATFORM after; nullptr = still unset
};

// "xcb" is expected only where DISPLAY is set, the socket or the session type points to Wayland,
// and no platform was named beforehand. The other rows each break one or more of these conditions
// and expect the variable to stay as it was.
const PlatformCase kCases[] = {
    {"wayland session with XWayland", ":0", "wayland-0", "wayland", nullptr, "xcb"},
    {"wayland socket only, no session type", ":0", "wayland-0", nullptr, nullptr, "xcb"},
    {"session type only", ":0", nullptr, "wayland", nullptr, "xcb"},
    {"wayland without XWayland", nullptr, "wayland-0", "wayland", nullptr, nullptr},
    {"the user's own choice wins", ":0", "wayland-0", "wayland", "wayland", "wayland"},
    {"x11 session left to Qt", ":0", nullptr, "x11", nullptr, nullptr},
    {"no display at all", nullptr, nullptr, nullptr, nullptr, nullptr},
};

void setOrUnset(const char *variable, const char *value)
{
    if (value)
        qputenv(variable, value);
    else
        qunsetenv(variable);
}

// The environment belongs to the whole process, so the variables a case changes are saved before
// it and put back after it, even when a check fails.
class WindowPlatform : public ::testing::TestWithParam<PlatformCase> {
protected:
    void SetUp() override
    {
        // qgetenv gives an empty array for an unset variable as well as an empty one, so whether
        // it was set is kept separately.
        for (const char *variable : kVariables)
            saved_.push_back({variable, qgetenv(variable), qEnvironmentVariableIsSet(variable)});
    }
    void TearDown() override
    {
        for (const Saved &s : saved_)
            setOrUnset(s.variable, s.set ? s.value.constData() : nullptr);
    }

private:
    static constexpr const char *kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};
    struct Saved {
        const char *variable;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

TEST_P(WindowPlatform, GoesToX11OnlyWhereAWaylandSessionAlsoOffersIt)
{
    const PlatformCase &c = GetParam();
    // All four are set or removed explicitly, so nothing from the session running the tests leaks
    // into a case.
    setOrUnset("DISPLAY", c.display);
    setOrUnset("WAYLAND_DISPLAY", c.waylandDisplay);
    setOrUnset("XDG_SESSION_TYPE", c.sessionType);
    setOrUnset("QT_QPA_PLATFORM", c.named);

    app::preferX11WhereOffered();

    if (c.expected) {
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
    } else {
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
}

// GoogleTest does not accept spaces or punctuation in these names, so they become underscores: "no
// display at all" turns into "no_display_at_all". The names must still be unique after the
// replacement.
INSTANTIATE_TEST_SUITE_P(Sessions, WindowPlatform, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

} // namespace
} // namespace discavo::testing
