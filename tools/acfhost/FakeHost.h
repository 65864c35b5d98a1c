#pragma once

#include "tools/acfhost/HostInterfaces.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace AcfHost
{
//==============================================================================
// A host object: counts its references (it never deletes itself: the host owns it) and
// answers its own interface IDs with itself and a few more with other objects of the host.
template <typename Interface>
class HostObject : public Interface
{
public:
    explicit HostObject (std::vector<acfIID> ownIds) : ids (std::move (ownIds)) {}
    virtual ~HostObject() = default;

    AAX_Result QueryInterface (const acfIID& iid, void** out) override
    {
        if (out == nullptr)
            return (AAX_Result) 0x80000003;

        *out = nullptr;

        if (IsEqualIID (iid, Ids::unknown) || answers (iid))
        {
            *out = static_cast<IACFUnknown*> (this);
            AddRef();
            return 0;
        }

        for (auto& [otherId, other] : others)
        {
            if (IsEqualIID (otherId, iid) && other != nullptr)
            {
                other->AddRef();
                *out = other;
                return 0;
            }
        }

        return (AAX_Result) 0x80000004;
    }

    uint32_t AddRef() override      { return (uint32_t) ++references; }
    uint32_t Release() override     { return (uint32_t) --references; }

    int referenceCount() const      { return references.load(); }

    // Another host object that this one hands out for an ID (as a host's aggregate would).
    void answerWith (const acfIID& iid, IACFUnknown* other)    { others.emplace_back (iid, other); }
    // Stops answering an ID, as an older or smaller host would.
    void stopAnswering (const acfIID& iid)
    {
        ids.erase (std::remove_if (ids.begin(), ids.end(), [&] (auto& id) { return IsEqualIID (id, iid); }), ids.end());
        others.erase (std::remove_if (others.begin(), others.end(), [&] (auto& o) { return IsEqualIID (o.first, iid); }), others.end());
    }

private:
    bool answers (const acfIID& iid) const
    {
        for (auto& id : ids)
            if (IsEqualIID (id, iid))
                return true;
        return false;
    }

    std::vector<acfIID> ids;
    std::vector<std::pair<acfIID, IACFUnknown*>> others;
    std::atomic<int> references { 0 };
};

//==============================================================================
// What the plug-in described at registration.
struct PropertyValues
{
    std::map<int32_t, int32_t> values;
    std::map<int32_t, const void*> pointers;

    bool has (int32_t id) const                 { return values.count (id) != 0; }
    int32_t get (int32_t id) const              { auto it = values.find (id); return it == values.end() ? 0 : it->second; }
};

struct FieldDescription
{
    std::string kind;        // "input", "output", "bufferLength", "dataIn", "private", "sideChain", "meters", "auxOutput"
    int32_t index = -1;
    uint32_t byteSize = 0;
    int32_t flag = 0;
};

struct ComponentDescription
{
    std::vector<FieldDescription> fields;
    PropertyValues properties;
    void* processProcedure = nullptr;
    int processProcedureCount = 0;

    const FieldDescription* field (int32_t index) const
    {
        for (auto& f : fields)
            if (f.index == index)
                return &f;
        return nullptr;
    }
};

struct EffectDescription
{
    std::vector<std::string> displayNames;
    uint32_t categoryBits = 0;
    bool categorySet = false;
    std::map<uint32_t, void*> creationProcs;   // by kind
    std::vector<ComponentDescription> components;
    std::vector<std::string> meters;
};

struct PluginDescription
{
    std::vector<std::pair<std::string, EffectDescription>> effects;   // by identifier, in order
    std::string manufacturer;
    std::vector<std::string> packageTitles;
    uint32_t packageRevision = 0;
};

class FakeComponentDescriptor;
class FakeEffectDescriptor;
class FakePropertyMap;

//==============================================================================
// The host's module-wide objects: its unknown, the component factory, the services that
// receive traces and assertion reports, and everything created through the factory while the
// plug-in describes itself.
class FakeHost
{
public:
    FakeHost();
    ~FakeHost();

    IACFUnknown* unknown();

    // What the plug-in told the host.
    struct Trace { int32_t priority; std::string text; };
    struct Assertion { std::string file; int32_t line; std::string condition; };

    std::vector<Trace> traces() const;
    std::vector<Assertion> assertions() const;

    PluginDescription description;

    // References the plug-in still holds on the host objects it was handed or created; 0 after
    // every well-behaved registration (the definition interface kept by the host aside).
    int outstandingReferences() const;
    int definitionReferences() const;

    // Host variations.
    void withoutComponentFactory();
    void withoutHostServices();
    // Answers the stem-format feature with a support level and, per stem format, the level
    // found under that format's number in the feature's properties.
    void offerStemFormatFeature (int32_t supportLevel, const std::map<int32_t, int32_t>& levelByStemFormat);

    // Internal: the objects call back into the host.
    void addTrace (int32_t priority, const char* text);
    void addAssertion (const char* file, int32_t line, const char* condition);
    EffectDescription* effectFor (IACFUnknown* descriptor);
    FakeComponentDescriptor* componentFor (IACFUnknown* component);
    FakePropertyMap* propertyMapFor (IACFUnknown* map);
    AAX_Result createInstance (const acfIID& classId, const acfIID& iid, void** out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    mutable std::mutex lock;
    std::vector<Trace> traceLog;
    std::vector<Assertion> assertionLog;
};

//==============================================================================
class FakePropertyMap : public HostObject<IPropertyMap>
{
public:
    FakePropertyMap();
    int32_t ReadProperty (int32_t id, int32_t* value) override;
    AAX_Result WriteProperty (int32_t id, int32_t value) override;
    AAX_Result RemoveProperty (int32_t id) override;
    int32_t ReadPointerProperty (int32_t id, const void** value) override;
    AAX_Result WritePointerProperty (int32_t id, const void* value) override;

    PropertyValues properties;
};

class FakeComponentDescriptor : public HostObject<IComponentDescriptor>
{
public:
    explicit FakeComponentDescriptor (FakeHost&);
    AAX_Result AddInputField (int32_t field) override                 { return add ("input", field); }
    AAX_Result AddOutputField (int32_t field) override                { return add ("output", field); }
    AAX_Result AddBufferLengthField (int32_t field) override          { return add ("bufferLength", field); }
    AAX_Result AddSideChainField (int32_t field) override             { return add ("sideChain", field); }
    AAX_Result AddDataInField (int32_t field, uint32_t size, int32_t flag) override   { return add ("dataIn", field, size, flag); }
    AAX_Result AddAuxOutput (int32_t index, int32_t, const char*) override            { return add ("auxOutput", index); }
    AAX_Result AddPrivateField (int32_t field, uint32_t size, int32_t options) override { return add ("private", field, size, options); }
    AAX_Result AddNativeProcessProc (void* procedure, IACFUnknown* properties, void*, void*, uint32_t* procedureId) override;
    AAX_Result AddMeterField (int32_t field, const uint32_t*, uint32_t count) override { return add ("meters", field, count); }

    ComponentDescription description;

private:
    AAX_Result add (const char* kind, int32_t index, uint32_t size = 0, int32_t flag = 0);
    FakeHost& host;
};

class FakeEffectDescriptor : public HostObject<IEffectDescriptor>
{
public:
    explicit FakeEffectDescriptor (FakeHost&);
    AAX_Result AddComponent (IACFUnknown* component) override;
    AAX_Result AddDisplayName (const char* name) override;
    AAX_Result AddCategoryBits (uint32_t bits) override;
    AAX_Result AddCreationProc (void* procedure, uint32_t kind) override;
    AAX_Result AddResourceInfo (int32_t, const char*) override       { return 0; }
    AAX_Result AddMeter (uint32_t, const char* name, IACFUnknown*) override;

    EffectDescription description;

private:
    FakeHost& host;
};

//==============================================================================
// The host object that an effect instance's objects are initialised with: controller,
// transport and automation, and the instance's effect parameters for its GUI.
class FakeInstanceHost
{
public:
    FakeInstanceHost (FakeHost& host, double sampleRate, int32_t inputStemFormat, int32_t outputStemFormat);
    ~FakeInstanceHost();

    IACFUnknown* unknown();
    // The object answered for the effect-parameters interface from now on (the instance's own,
    // or another the host hands out instead).
    void setEffectParameters (IACFUnknown* parameters);

    double sampleRate;
    int32_t inputStemFormat, outputStemFormat;
    double tempo = 120.0;
    int32_t latency = -1;

    // Packets the plug-in posted, by context field: the latest bytes and how many arrived.
    std::map<int32_t, std::vector<uint8_t>> packets;
    std::map<int32_t, int> packetCounts;

    // Automation as the plug-in asked for it.
    struct AutomationEvent { std::string kind; std::string id; double value; };
    std::vector<AutomationEvent> automationLog() const;
    void clearAutomationLog();
    std::vector<std::string> attachedParameters() const;

    // Value changes the plug-in requested and the host has not answered yet; a host answers
    // them later through the effect parameters' host set-value operation.
    std::vector<std::pair<std::string, double>> takePendingRequests();

    int outstandingReferences() const;

    // Internal.
    void record (const char* kind, const char* id, double value);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    mutable std::mutex lock;
    std::vector<AutomationEvent> events;
    std::vector<std::string> attached;
    std::vector<std::pair<std::string, double>> pending;
};

//==============================================================================
// A view container around a native window handle.
class FakeViewContainer : public HostObject<IViewContainer>
{
public:
    FakeViewContainer (int32_t type, void* handle);
    int32_t QueryType() override                                  { return type; }
    void* QueryNativeHandle() override                            { return handle; }
    AAX_Result QueryModifiers (uint32_t* modifiers) override      { if (modifiers) *modifiers = 0; return 0; }
    AAX_Result RequestViewSize (const ViewSize* size) override;

    int32_t type;
    void* handle;
    std::vector<ViewSize> requestedSizes;
};

//==============================================================================
// A plain string for the host's questions.
class HostString : public AAX_IString
{
public:
    HostString() = default;
    explicit HostString (const char* t) : text (t != nullptr ? t : "") {}
    uint32_t ByteCount() const override                          { return (uint32_t) text.size(); }
    uint32_t ByteLimit() const override                          { return 0xFFFFFFFEu; }
    const char* Text() const override                            { return text.c_str(); }
    void Replace (const char* t) override                         { text = t != nullptr ? t : ""; }
    AAX_IString& AssignText (const char* t) override              { Replace (t); return *this; }
    AAX_IString& AssignString (const AAX_IString& other) override { Replace (other.Text()); return *this; }

    std::string text;
};
} // namespace AcfHost
