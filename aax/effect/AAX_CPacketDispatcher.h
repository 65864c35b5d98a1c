#pragma once
// Turns parameter changes into fixed-size packets for the audio algorithm's context fields and
// posts the dirty ones to the host controller when the host asks.
#include "aax/module/AAX.h"
#include "platform/aax/OwnerMutex.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class AAX_IController;
class AAX_IEffectParameters;

struct AAX_CPacket
{
    explicit AAX_CPacket (AAX_CFieldIndex field) : fieldIndex (field) {}

    AAX_CFieldIndex fieldIndex;
    bool dirty = true;
    uint32_t size = 0;
    std::vector<uint8_t> data = std::vector<uint8_t> (8, 0);
};

class AAX_IPacketHandler
{
public:
    virtual ~AAX_IPacketHandler() = default;
    virtual AAX_IPacketHandler* Duplicate() const = 0;
    virtual AAX_Result FillPacket (const char* identifier, AAX_CPacket& packet) const = 0;
};

template <typename Target>
class AAX_CPacketHandler : public AAX_IPacketHandler
{
public:
    using PacketCallback = AAX_Result (Target::*) (AAX_CPacket&);
    using IdentifiedPacketCallback = AAX_Result (Target::*) (const char*, AAX_CPacket&);

    AAX_CPacketHandler (Target* t, PacketCallback callback) : target (t), packetCallback (callback) {}
    AAX_CPacketHandler (Target* t, IdentifiedPacketCallback callback) : target (t), identifiedCallback (callback) {}

    AAX_IPacketHandler* Duplicate() const override { return new AAX_CPacketHandler (*this); }

    AAX_Result FillPacket (const char* identifier, AAX_CPacket& packet) const override
    {
        if (identifiedCallback != nullptr)
            return (target->*identifiedCallback) (identifier, packet);
        if (packetCallback != nullptr)
            return (target->*packetCallback) (packet);
        return -20004;   // AAX_ERROR_NULL_OBJECT: nothing to fill the packet with
    }

private:
    Target* target;
    PacketCallback packetCallback = nullptr;
    IdentifiedPacketCallback identifiedCallback = nullptr;
};

class AAX_CPacketDispatcher
{
public:
    AAX_CPacketDispatcher();
    ~AAX_CPacketDispatcher();

    void Initialize (AAX_IController* controller, AAX_IEffectParameters* owner);

    // The caller keeps the handler; the dispatcher keeps a copy.
    AAX_Result AddParameterPacket (const char* identifier, AAX_CFieldIndex field, const AAX_IPacketHandler& handler);
    AAX_Result MarkPacketDirty (const char* identifier);
    AAX_Result SendDirtyPackets();

    // The standard handler callback: the parameter's current value in the packet.
    AAX_Result FillParameterPacket (const char* identifier, AAX_CPacket& packet);

    // The packet of a field, or null (for inspection).
    const AAX_CPacket* PacketForField (AAX_CFieldIndex field) const;

private:
    struct Entry
    {
        AAX_CPacket* packet;
        std::unique_ptr<AAX_IPacketHandler> handler;
    };

    std::map<AAX_CFieldIndex, std::unique_ptr<AAX_CPacket>> packets;
    std::multimap<std::string, Entry> entries;
    AAX_IController* controller = nullptr;
    AAX_IEffectParameters* owner = nullptr;
    std::unique_ptr<OwnerMutex> mutex;

    AAX_CPacketDispatcher (const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator= (const AAX_CPacketDispatcher&) = delete;
};
