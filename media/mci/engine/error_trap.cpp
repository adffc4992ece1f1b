#include "media/mci/engine/error_trap.h"

#include <algorithm>
#include <mutex>

namespace discavo::mci {

namespace {

// Keeps the earliest errors not yet given out: the first one is the cause, the rest its
// echoes. What was given out is held until the bus delivers it, however many there are.
constexpr size_t kMaxCaught = 8;

std::mutex &registryLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<ErrorTrap *> &registry()
{
    static std::vector<ErrorTrap *> traps;
    return traps;
}

// A tracer is GStreamer's one hook that sees a message before the element's parent bin does.
struct TrapTracer {
    GstTracer parent;
};
struct TrapTracerClass {
    GstTracerClass parent;
};

G_DEFINE_TYPE(TrapTracer, trap_tracer, GST_TYPE_TRACER)

void onPostMessage(GstTracer *, GstClockTime, GstElement *element, GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return;
    std::lock_guard lock(registryLock());
    for (ErrorTrap *trap : registry())
        trap->catchMessage(element, message);
}

void trap_tracer_class_init(TrapTracerClass *) {}

void trap_tracer_init(TrapTracer *self)
{
    gst_tracing_register_hook(GST_TRACER(self), "element-post-message-pre", G_CALLBACK(&onPostMessage));
}

void installTracer()
{
    static std::once_flag once;
    // Held by GStreamer's hook table for the life of the process.
    std::call_once(once, [] { g_object_new(trap_tracer_get_type(), nullptr); });
}

bool settledIn(GstElement *element, GstElement *pipeline)
{
    if (!gst_object_has_as_ancestor(GST_OBJECT(element), GST_OBJECT(pipeline)))
        return false;
    GST_OBJECT_LOCK(element);
    const bool setUp = GST_STATE(element) >= GST_STATE_PAUSED;
    GST_OBJECT_UNLOCK(element);
    return setUp;
}

} // namespace

ErrorTrap::ErrorTrap(GstElement *pipeline) : pipeline_(pipeline)
{
    gst::ensureInitialised();
    installTracer();
    std::lock_guard lock(registryLock());
    registry().push_back(this);
}

ErrorTrap::~ErrorTrap()
{
    std::lock_guard lock(registryLock());
    std::erase(registry(), this);
    caught_.clear();
    givenOut_.clear();
}

void ErrorTrap::catchMessage(GstElement *source, GstMessage *message)
{
    // The registry's lock is held. Each bin on the way up posts the same message again: it
    // is one error, kept once.
    const auto same = [message](const gst::MessagePtr &kept) { return kept.get() == message; };
    if (caught_.size() >= kMaxCaught || std::ranges::any_of(caught_, same) || std::ranges::any_of(givenOut_, same)
        || !gst_object_has_as_ancestor(GST_OBJECT(source), GST_OBJECT(pipeline_)))
        return;
    caught_.emplace_back(gst_message_ref(message));
    // Wakes the device's bus watch, which looks at the trap after every message: an error a
    // bin drops never reaches the bus itself. Straight onto the bus, so no hook runs again.
    if (const gst::BusPtr bus{gst_element_get_bus(pipeline_)})
        gst_bus_post(bus.get(), gst_message_new_application(GST_OBJECT(pipeline_),
                                                            gst_structure_new_empty("discavo-error-caught")));
}

gst::MessagePtr ErrorTrap::takeSettledError()
{
    std::lock_guard lock(registryLock());
    for (auto it = caught_.begin(); it != caught_.end();) {
        GstObject *source = GST_MESSAGE_SRC(it->get());
        if (!source || !GST_IS_ELEMENT(source)) {
            it = caught_.erase(it);
            continue;
        }
        if (settledIn(GST_ELEMENT(source), pipeline_)) {
            gst::MessagePtr found(gst_message_ref(it->get()));
            givenOut_.push_back(std::move(*it));
            caught_.erase(it);
            return found;
        }
        // An element decodebin gave up on is out of the pipeline for good.
        if (!gst_object_has_as_ancestor(source, GST_OBJECT(pipeline_)))
            it = caught_.erase(it);
        else
            ++it;
    }
    return nullptr;
}

bool ErrorTrap::forget(GstMessage *message)
{
    const auto same = [message](const gst::MessagePtr &kept) { return kept.get() == message; };
    std::lock_guard lock(registryLock());
    std::erase_if(caught_, same);
    return std::erase_if(givenOut_, same) > 0;
}

} // namespace discavo::mci
