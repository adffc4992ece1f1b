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
        return states::Settled{};
    case GST_MESSAGE_EOS:
        return states::Ended{};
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

// A failure stops the device where it is heard at the moment it is handled.
void GstPipelineDevice::handleMessage(Event event)
{
    if (auto *failed = std::get_if<states::Failed>(&event))
        failed->heard = heardNs();
    handle(event);
}

gboolean GstPipelineDevice::onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *self = static_cast<GstPipelineDevice *>(data);
    const bool counted = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && self->trap_->forget(message);
    if (!counted) {
        if (std::optional<Event> event = self->eventFor(message))
            self->handleMessage(std::move(*event));
    }
    if (gst_bus_have_pending(self->bus_.get()))
        return G_SOURCE_CONTINUE;
    if (gst::MessagePtr dropped = self->trap_->takeSettledError()) {
        if (std::optional<Event> event = self->eventFor(dropped.get()))
            self->handleMessage(std::move(*event));
    }
    return G_SOURCE_CONTINUE;
}

// What happened before a command is the device's own, never the command's failure.
void GstPipelineDevice::takeQueued()
{
    std::optional<Event> event;
    while (popNext(0ns, event)) {
        if (event)
            handleMessage(std::move(*event));
    }
}

// A waiting command looks at what it pops and keeps it for afterwards. Only a failure
// carried by a message made since the command began is the command's.
void GstPipelineDevice::keep(Wait &wait, Event event)
{
    if (std::holds_alternative<states::Settled>(event)) {
        wait.settled = true;
    } else if (const auto *lacking = std::get_if<states::Lacking>(&event)) {
        wait.lackingPlugin = lacking->plugin;
    } else if (const auto *failed = std::get_if<states::Failed>(&event)) {
        if (!wait.failure && !states::madeBefore(failed->error.message, wait.since))
            wait.failure = states::nameFailure(failed->error, wait.lackingPlugin);
    }
    kept_.push_back(std::move(event));
}

void GstPipelineDevice::keepQueued(Wait &wait)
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

void GstPipelineDevice::waitUntilSettled(Wait &wait, steady_clock::time_point deadline, milliseconds poll)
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
