// The pipeline device's bus: messages become events; a waiting command keeps what it pops
// and hands it over once it is done, so nothing re-enters a transition.

#include "media/mci/engine/pipeline_device.h"

#include "media/mci/engine/error_trap.h"
#include "media/mci/error_table.h"

#include <gst/pbutils/missing-plugins.h>

#include <algorithm>

namespace discavo::mci {

using namespace std::chrono;

std::optional<GstPipelineDevice::Event> GstPipelineDevice::eventFor(GstMessage *message) const
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        return states::Settled{GST_MESSAGE_SEQNUM(message)};
    case GST_MESSAGE_EOS:
        return states::Ended{GST_MESSAGE_SEQNUM(message)};
    case GST_MESSAGE_ERROR: {
        MciError error = gst::errorFromMessage(message);
        error.message = GST_MESSAGE_SEQNUM(message);
        return states::Failed{std::move(error), 0};
    }
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) {
            gchar *description = gst_missing_plugin_message_get_description(message);
            states::Lacking lacking{description ? description : ""};
            g_free(description);
            return lacking;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool GstPipelineDevice::popNext(nanoseconds wait, std::optional<Event> &event)
{
    event.reset();
    if (gst::MessagePtr message{gst_bus_timed_pop(bus_.get(), GstClockTime(wait.count()))}) {
        // An error the trap already gave out arrives here a second time: it counts once.
        const bool counted = GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR && trap_->forget(message.get());
        if (!counted)
            event = eventFor(message.get());
        return true;
    }
    // An error a bin dropped on its way here counts once its element is set up, after
    // everything the bus already holds, as if it came last.
    if (gst::MessagePtr dropped = trap_->takeSettledError()) {
        event = eventFor(dropped.get());
        return true;
    }
    return false;
}

// A failure or a closed window stops the device where it is heard at the moment it is
// handled. What the device does on its own cannot fail a command: a step of it that fails
// leaves the device as it was.
void GstPipelineDevice::handleMessage(Event event)
{
    const int64_t heard = s_.state == states::State::Playing ? heardNs() : s_.hereNs;
    if (auto *failed = std::get_if<states::Failed>(&event))
        failed->heard = heardNs();
    if (auto *closed = std::get_if<states::Closed>(&event))
        closed->heard = heard;
    try {
        handle(event);
    } catch (const MciError &) {
    }
}

gboolean GstPipelineDevice::onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *self = static_cast<GstPipelineDevice *>(data);
    const bool counted = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && self->trap_->forget(message);
    if (!counted) {
        if (std::optional<Event> event = self->eventFor(message))
            self->deliver(std::move(*event));
    }
    if (gst_bus_have_pending(self->bus_.get()))
        return G_SOURCE_CONTINUE;
    if (gst::MessagePtr dropped = self->trap_->takeSettledError()) {
        if (std::optional<Event> event = self->eventFor(dropped.get()))
            self->deliver(std::move(*event));
    }
    return G_SOURCE_CONTINUE;
}

// What happened before a command is the device's own, never the command's failure.
void GstPipelineDevice::takeQueued()
{
    std::optional<Event> event;
    while (popNext(0ns, event)) {
        if (event)
            deliver(std::move(*event));
    }
}

// A waiting command looks at what it pops (states::fold) and keeps it for afterwards.
void GstPipelineDevice::keep(Waiting &wait, Event event)
{
    wait = states::fold(std::move(wait), event);
    kept_.push_back(std::move(event));
}

void GstPipelineDevice::keepQueued(Waiting &wait)
{
    std::optional<Event> event;
    while (popNext(0ns, event)) {
        if (event)
            keep(wait, std::move(*event));
    }
}

void GstPipelineDevice::handleKept()
{
    while (!kept_.empty()) {
        Event event = std::move(kept_.front());
        kept_.erase(kept_.begin());
        handleMessage(std::move(event));
    }
}

void GstPipelineDevice::waitUntilSettled(Waiting &wait, steady_clock::time_point deadline, milliseconds poll)
{
    while (!wait.settled && !wait.failure) {
        const auto left = deadline - steady_clock::now();
        if (left <= 0s)
            throw MciError{kErrDeviceNotReady, {}};
        std::optional<Event> event;
        if (popNext(std::min<nanoseconds>(duration_cast<nanoseconds>(left), poll), event) && event)
            keep(wait, std::move(*event));
    }
    if (wait.failure)
        throw MciError(*wait.failure);
}

} // namespace discavo::mci
