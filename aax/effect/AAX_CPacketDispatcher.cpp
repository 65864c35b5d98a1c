/*
 * Keeps one packet per context field and a list of handlers keyed by parameter identifier, each
 * pointing at its field's packet. MarkPacketDirty flags the packets of an identifier.
 * SendDirtyPackets then asks the handler of each dirty packet to fill it and queues the bytes on
 * the controller given to Initialize. FillParameterPacket is a handler callback that copies a
 * parameter's current value into the packet. The mutex serializes setup, marking and sending.
 */
#include "aax/effect/AAX_CPacketDispatcher.h"
#include "aax/common/AAX_Errors.h"
#include "aax/effect/AAX_IEffectParameters.h"
#include "aax/host/AAX_VController.h"

// The mutex is created here and lives until the end of the destructor.
AAX_CPacketDispatcher::AAX_CPacketDispatcher() : mutex (std::make_unique<OwnerMutex>()) {}

AAX_CPacketDispatcher::~AAX_CPacketDispatcher()
{
    {
        OwnerMutex::ScopedLock lock (mutex.get());
        // Entries hold raw pointers into the packets, so both are emptied under the lock before
        // the mutex is destroyed.
        entries.clear();
        packets.clear();
    }
    mutex.reset();
}

void AAX_CPacketDispatcher::Initialize (AAX_IController* c, AAX_IEffectParameters* o)
{
    OwnerMutex::ScopedLock lock (mutex.get());
    controller = c;
    owner = o;
}

AAX_Result AAX_CPacketDispatcher::AddParameterPacket (const char* identifier, AAX_CFieldIndex field, const AAX_IPacketHandler& handler)
{
    OwnerMutex::ScopedLock lock (mutex.get());
    // Entries on the same field share one packet, created dirty on first use.
    auto& packet = packets[field];
    if (packet == nullptr)
        packet = std::make_unique<AAX_CPacket> (field);
    // After any entries with an equal identifier.
    entries.emplace (identifier != nullptr ? identifier : "", Entry { packet.get(), std::unique_ptr<AAX_IPacketHandler> (handler.Duplicate()) });
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::MarkPacketDirty (const char* identifier)
{
    OwnerMutex::ScopedLock lock (mutex.get());
    // A null identifier marks nothing and still reports success.
    if (identifier == nullptr)
        return AAX_SUCCESS;
    const auto range = entries.equal_range (identifier);
    // Because packets are shared per field, marking one identifier also sends the field for every
    // other identifier on it.
    for (auto entry = range.first; entry != range.second; ++entry)
        entry->second.packet->dirty = true;
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::SendDirtyPackets()
{
    OwnerMutex::ScopedLock lock (mutex.get());
    AAX_Result result = AAX_SUCCESS;
    // Entries run in identifier order; when several share a packet, the first fills and sends it
    // and clears the flag, so the rest skip it.
    for (auto& [identifier, entry] : entries)
    {
        AAX_CPacket& packet = *entry.packet;
        if (! packet.dirty)
            continue;
        if (entry.handler->FillPacket (identifier.c_str(), packet) == AAX_SUCCESS && controller != nullptr)
            result = controller->QueuePacket (packet.fieldIndex, packet.data.data(), packet.size);
        packet.dirty = false;   // a failed fill or post is not retried
    }
    return result;
}

AAX_Result AAX_CPacketDispatcher::FillParameterPacket (const char* identifier, AAX_CPacket& packet)
{
    AAX_IParameter* parameter = nullptr;
    if (owner == nullptr || owner->FindParameterObject (identifier, &parameter) != AAX_SUCCESS || parameter == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    auto store = [&packet] (const void* bytes, uint32_t count)
    {
        packet.size = count;
        packet.data.resize (count, 0);
        std::memcpy (packet.data.data(), bytes, count);
        return AAX_Result (AAX_SUCCESS);
    };

    bool b = false;
    float f = 0.0f;
    int32_t i = 0;
    double d = 0.0;
    // The first read that succeeds decides the layout: a bool goes out as a 4-byte 0 or 1, float
    // and int32 as 4 bytes, and a double as 8.
    if (parameter->ReadBoolValue (&b))
    {
        const uint32_t flag = b ? 1u : 0u;
        return store (&flag, 4);
    }
    if (parameter->ReadFloatValue (&f))
        return store (&f, 4);
    if (parameter->ReadInt32Value (&i))
        return store (&i, 4);
    if (parameter->ReadDoubleValue (&d))
        return store (&d, 8);
    return AAX_ERROR_NULL_OBJECT;
}

const AAX_CPacket* AAX_CPacketDispatcher::PacketForField (AAX_CFieldIndex field) const
{
    const auto found = packets.find (field);
    // Null when no entry was ever added for the field.
    return found != packets.end() ? found->second.get() : nullptr;
}
