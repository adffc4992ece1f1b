# Sanitizer settings for running the test programs; sourced by sanitize.sh and fuzz.sh.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# fast_unwind_on_malloc=0: GLib and GStreamer are built without frame pointers, so the fast
# unwinder stops at g_malloc and the suppressions could not see who allocated. The slow
# unwinder is most of a test process's cost under the sanitizers, and it grows with the depth
# it records: malloc_context_size=10 (of 30) still reaches every suppressed frame and takes
# about a third off each test.
# intercept_tls_get_addr=0: clang 14's runtime takes a thread's dynamic TLS block (that of a
# library loaded by dlopen, as GStreamer's plugins and pango under them are) for one with the
# header of glibc 2.19 whenever its address is 16 past a page, which the allocator makes it now
# and then, and reads the block's bounds from the allocator's own chunk header in front of it.
# LeakSanitizer's tracer then scans that made-up range at exit and dies ("Tracer caught
# signal 11"). Without the interceptor it records no dynamic TLS at all; LLVM 17 dropped the guess.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=10:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/ubsan.supp"
# The bad-input tests' bounds on "the window answers" stretch by this factor.
export DISCAVO_TEST_TIME_SCALE=4
