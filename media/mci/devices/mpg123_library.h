#pragma once

#include <mpg123.h>

namespace discavo::mci {

// libmpg123's entry points, resolved on the first MPEG audio open instead of being linked,
// as libsndfile's are: most starts of the program never need them.
struct Mpg123Library {
    decltype(&::mpg123_init) init;
    decltype(&::mpg123_new) create;
    decltype(&::mpg123_delete) destroy;
    decltype(&::mpg123_param) param;
    decltype(&::mpg123_format_none) format_none;
    decltype(&::mpg123_format) format;
    decltype(&::mpg123_replace_reader_handle) replace_reader_handle;
    decltype(&::mpg123_open_handle) open_handle;
    decltype(&::mpg123_close) close;
    decltype(&::mpg123_getformat) getformat;
    decltype(&::mpg123_read) read;
    decltype(&::mpg123_seek) seek;
    decltype(&::mpg123_length) length;
    decltype(&::mpg123_scan) scan;

    // Loads the library once per process; throws MciError (cannot load driver) when it is
    // missing or lacks an entry point.
    static const Mpg123Library &get();
};

} // namespace discavo::mci
