/*
 * Implements the fake host objects a plug-in calls while it registers and while an instance runs.
 * FakeHost::Impl owns the module-wide objects: a host unknown that hands out the component factory
 * (and the description host once offered), the services that forward traces and assertions into
 * FakeHost's locked logs, and a shared plug-in definition object. The factory passes
 * CreateInstance to FakeHost::createInstance, which creates collections, effect descriptors,
 * component descriptors and property maps that Impl keeps. Those descriptors find each other by
 * pointer through effectFor, componentFor and propertyMapFor and copy what the plug-in declares
 * into description. FakeInstanceHost gives each effect instance a controller, transport and
 * automation object, plus the module's factory.
 */
#include "tools/acfhost/FakeHost.h"

#include <algorithm>

namespace AcfHost
{
namespace
{
    // Returned when the plug-in passes an object or pointer the host cannot use, and when a class
    // is not offered.
    constexpr AAX_Result nullObject = -20004;
    constexpr AAX_Result noInterface = (AAX_Result) 0x80000004;

    class FakeHostServices : public HostObject<IHostServices>
    {
    public:
        // One services object answers all three interface versions, so any version the plug-in
        // asks for reaches these overrides.
        explicit FakeHostServices (FakeHost& h)
            : HostObject ({ Ids::hostServicesV1, Ids::hostServicesV2, Ids::hostServicesV3 }), host (h) {}

        AAX_Result TraceMessage (int32_t priority, const char* text) override
        {
            host.addTrace (priority, text);
            return 0;
        }

        AAX_Result ReportAssertionFailure (const char* file, int32_t line, const char* condition, int32_t) override
        {
            host.addAssertion (file, line, condition);
            return 0;
        }

    private:
        FakeHost& host;
    };

    class FakeComponentFactory : public HostObject<IComponentFactory>
    {
    public:
        explicit FakeComponentFactory (FakeHost& h) : HostObject ({ Ids::componentFactory }), host (h) {}

        // *out is cleared before any other check, so the caller sees null on every failure after
        // the null test; a non-null outer is refused, and otherwise the host chooses by class ID.
        AAX_Result CreateInstance (const acfIID& classId, IACFUnknown* outer, const acfIID& iid, void** out) override
        {
            if (out == nullptr)
                return (AAX_Result) 0x80000003;

            *out = nullptr;

            if (outer != nullptr)
                return (AAX_Result) 0x80040110;

            return host.createInstance (classId, iid, out);
        }

    private:
        FakeHost& host;
    };

    // Implements only the unknown interface; it answers its own IDs with itself and other IDs by
    // handing out objects registered through answerWith.
    class PlainObject : public HostObject<IACFUnknown>
    {
    public:
        explicit PlainObject (std::vector<acfIID> ids) : HostObject (std::move (ids)) {}
    };

    class FakeFeatureInfo : public HostObject<IFeatureInfo>
    {
    public:
        FakeFeatureInfo() : HostObject ({ Ids::featureInfo }) {}

        AAX_Result QuerySupportLevel (int32_t* level) override     { if (level) *level = supportLevel; return 0; }

        // Hands out the embedded property map with one reference added; the map is never deleted
        // on Release, since the feature object owns it.
        AAX_Result CopyProperties (IACFUnknown** out) override
        {
            if (out == nullptr)
                return -20044;
            properties.AddRef();
            *out = &properties;
            return 0;
        }

        int32_t supportLevel = 0;
        FakePropertyMap properties;
    };

    class FakeDescriptionHost : public HostObject<IDescriptionHost>
    {
    public:
        FakeDescriptionHost() : HostObject ({ Ids::descriptionHost }) {}

        // Only the stem-format feature is offered; any other feature returns -20041 with *out left
        // null.
        AAX_Result QueryFeature (const acfIID* feature, IACFUnknown** out) override
        {
            if (out == nullptr || feature == nullptr)
                return -20044;

            *out = nullptr;

            if (! IsEqualIID (*feature, Ids::stemFormatFeature))
                return -20041;

            stemFormats.AddRef();
            *out = &stemFormats;
            return 0;
        }

        FakeFeatureInfo stemFormats;
    };

    class FakeCollection : public HostObject<ICollection>
    {
    public:
        // Every collection hands out the same definition object, so definitionReferences() counts
        // references taken through any of them.
        FakeCollection (FakeHost& h, IACFUnknown* definition) : HostObject ({ Ids::collection }), host (h)
        {
            answerWith (Ids::pluginDefinition, definition);
        }

        // The descriptor must be one this host's factory created, matched by pointer; its
        // description is copied now, so later calls on that descriptor do not reach the registered
        // effect. Effects keep registration order, and a repeated ID is appended again, not
        // merged.
        AAX_Result RegisterEffect (const char* effectId, IACFUnknown* descriptor) override
        {
            auto* effect = host.effectFor (descriptor);

            if (effect == nullptr || effectId == nullptr)
                return nullObject;

            host.description.effects.emplace_back (effectId, *effect);
            return 0;
        }

        AAX_Result SetManufacturer (const char* name) override      { host.description.manufacturer = name; return 0; }
        AAX_Result AddPackageTitle (const char* title) override      { host.description.packageTitles.emplace_back (title); return 0; }
        AAX_Result SetPackageRevision (uint32_t revision) override   { host.description.packageRevision = revision; return 0; }

    private:
        FakeHost& host;
    };
}

//==============================================================================
struct FakeHost::Impl
{
    // The unknown has no IDs of its own beyond the base one and forwards only the component
    // factory; the services are reached through the factory, and the description host only after
    // offerStemFormatFeature().
    explicit Impl (FakeHost& host)
        : unknown ({}), factory (host), services (host), definition ({ Ids::pluginDefinition })
    {
        unknown.answerWith (Ids::componentFactory, &factory);
    }

    PlainObject unknown;
    FakeComponentFactory factory;
    FakeHostServices services;
    PlainObject definition;
    FakeDescriptionHost descriptionHost;
    bool hasFactory = true, hasServices = true;

    // Each object sits behind a unique_ptr so its address, already handed to the plug-in, stays
    // fixed as the vectors grow.
    std::vector<std::unique_ptr<FakeCollection>> collections;
    std::vector<std::unique_ptr<FakeEffectDescriptor>> effects;
    std::vector<std::unique_ptr<FakeComponentDescriptor>> components;
    std::vector<std::unique_ptr<FakePropertyMap>> maps;
};

FakeHost::FakeHost() : impl (std::make_unique<Impl> (*this)) {}
FakeHost::~FakeHost() = default;

IACFUnknown* FakeHost::unknown()                { return &impl->unknown; }

// Removing the ID from the unknown is what hides the factory; instance hosts built afterwards also
// lack it, because they look it up through this unknown.
void FakeHost::withoutComponentFactory()
{
    impl->hasFactory = false;
    impl->unknown.stopAnswering (Ids::componentFactory);
}

void FakeHost::withoutHostServices()            { impl->hasServices = false; }

// A repeated call appends another identical forwarding entry; the first match answers, and it is
// the same object, so repeating only replaces the level and map.
void FakeHost::offerStemFormatFeature (int32_t supportLevel, const std::map<int32_t, int32_t>& levelByStemFormat)
{
    impl->descriptionHost.stemFormats.supportLevel = supportLevel;
    impl->descriptionHost.stemFormats.properties.properties.values = levelByStemFormat;
    impl->unknown.answerWith (Ids::descriptionHost, &impl->descriptionHost);
}

// Returns a copy taken under the lock, so callers can read while the plug-in keeps tracing from
// other threads.
std::vector<FakeHost::Trace> FakeHost::traces() const
{
    std::lock_guard<std::mutex> guard (lock);
    return traceLog;
}

std::vector<FakeHost::Assertion> FakeHost::assertions() const
{
    std::lock_guard<std::mutex> guard (lock);
    return assertionLog;
}

void FakeHost::addTrace (int32_t priority, const char* text)
{
    std::lock_guard<std::mutex> guard (lock);
    // A null text is stored as an empty string.
    traceLog.push_back ({ priority, text != nullptr ? text : "" });
}

void FakeHost::addAssertion (const char* file, int32_t line, const char* condition)
{
    std::lock_guard<std::mutex> guard (lock);
    assertionLog.push_back ({ file != nullptr ? file : "", line, condition != nullptr ? condition : "" });
}

// Sums references on the unknown, factory, services and every factory-created object; the
// definition, the description host and its feature are left out. A plug-in that queried the
// factory once and never released it leaves a total of 1.
int FakeHost::outstandingReferences() const
{
    int total = impl->unknown.referenceCount() + impl->factory.referenceCount() + impl->services.referenceCount();

    for (auto& c : impl->collections)  total += c->referenceCount();
    for (auto& e : impl->effects)      total += e->referenceCount();
    for (auto& c : impl->components)   total += c->referenceCount();
    for (auto& m : impl->maps)         total += m->referenceCount();

    return total;
}

int FakeHost::definitionReferences() const      { return impl->definition.referenceCount(); }

// A linear search by pointer identity; it matches the pointer QueryInterface hands out, which is
// the object cast to its unknown interface.
EffectDescription* FakeHost::effectFor (IACFUnknown* descriptor)
{
    for (auto& e : impl->effects)
        if (static_cast<IACFUnknown*> (e.get()) == descriptor)
            return &e->description;
    return nullptr;
}

FakeComponentDescriptor* FakeHost::componentFor (IACFUnknown* component)
{
    for (auto& c : impl->components)
        if (static_cast<IACFUnknown*> (c.get()) == component)
            return c.get();
    return nullptr;
}

FakePropertyMap* FakeHost::propertyMapFor (IACFUnknown* map)
{
    for (auto& m : impl->maps)
        if (static_cast<IACFUnknown*> (m.get()) == map)
            return m.get();
    return nullptr;
}

// The services object is shared across calls; every other class gets a new object per call, which
// Impl keeps even if the interface query below fails.
AAX_Result FakeHost::createInstance (const acfIID& classId, const acfIID& iid, void** out)
{
    IACFUnknown* created = nullptr;

    if (IsEqualIID (classId, Ids::hostServicesClass))
    {
        if (! impl->hasServices)
            return noInterface;
        created = &impl->services;
    }
    else if (IsEqualIID (classId, Ids::collectionClass))
    {
        impl->collections.push_back (std::make_unique<FakeCollection> (*this, &impl->definition));
        created = impl->collections.back().get();
    }
    else if (IsEqualIID (classId, Ids::effectDescriptorClass))
    {
        impl->effects.push_back (std::make_unique<FakeEffectDescriptor> (*this));
        created = impl->effects.back().get();
    }
    else if (IsEqualIID (classId, Ids::componentClass))
    {
        impl->components.push_back (std::make_unique<FakeComponentDescriptor> (*this));
        created = impl->components.back().get();
    }
    else if (IsEqualIID (classId, Ids::propertyMapClass))
    {
        impl->maps.push_back (std::make_unique<FakePropertyMap>());
        created = impl->maps.back().get();
    }
    else
    {
        return noInterface;
    }

    // New objects start at 0 references, so the one QueryInterface adds is the caller's, and a
    // matching Release brings the count back to 0.
    return created->QueryInterface (iid, out);
}

//==============================================================================
FakePropertyMap::FakePropertyMap()
    : HostObject ({ Ids::propertyMapV1, Ids::propertyMapV2, Ids::propertyMapV3 }) {}

// Returns 1 with the value when the ID is present; a missing ID or null pointer returns 0 and
// leaves *value unchanged.
int32_t FakePropertyMap::ReadProperty (int32_t id, int32_t* value)
{
    auto it = properties.values.find (id);

    if (it == properties.values.end() || value == nullptr)
        return 0;

    *value = it->second;
    return 1;
}

// Writing an existing ID overwrites its value.
AAX_Result FakePropertyMap::WriteProperty (int32_t id, int32_t value)
{
    properties.values[id] = value;
    return 0;
}

// Removing an absent ID does nothing and still succeeds.
AAX_Result FakePropertyMap::RemoveProperty (int32_t id)
{
    properties.values.erase (id);
    return 0;
}

int32_t FakePropertyMap::ReadPointerProperty (int32_t id, const void** value)
{
    auto it = properties.pointers.find (id);

    if (it == properties.pointers.end() || value == nullptr)
        return 0;

    *value = it->second;
    return 1;
}

AAX_Result FakePropertyMap::WritePointerProperty (int32_t id, const void* value)
{
    properties.pointers[id] = value;
    return 0;
}

//==============================================================================
FakeComponentDescriptor::FakeComponentDescriptor (FakeHost& h)
    : HostObject ({ Ids::componentV1, Ids::componentV2, Ids::componentV3 }), host (h) {}

// Fields are appended in call order and duplicates are kept, so ComponentDescription::field()
// returns the first; AddMeterField stores the meter count in byteSize.
AAX_Result FakeComponentDescriptor::add (const char* kind, int32_t index, uint32_t size, int32_t flag)
{
    description.fields.push_back ({ kind, index, size, flag });
    return 0;
}

// The property map is copied now, so later writes to it are not seen. Each call replaces the
// procedure and bumps the count, so a second call reports procedure ID 2; a null procedure is
// still counted but fails.
AAX_Result FakeComponentDescriptor::AddNativeProcessProc (void* procedure, IACFUnknown* properties, void*, void*, uint32_t* procedureId)
{
    if (auto* map = host.propertyMapFor (properties))
        description.properties = map->properties;

    description.processProcedure = procedure;
    ++description.processProcedureCount;

    if (procedureId != nullptr)
        *procedureId = (uint32_t) description.processProcedureCount;

    return procedure != nullptr ? 0 : nullObject;
}

//==============================================================================
FakeEffectDescriptor::FakeEffectDescriptor (FakeHost& h)
    : HostObject ({ Ids::effectDescriptorV1, Ids::effectDescriptorV2 }), host (h) {}

// Copies the component's description at this call, so the component must be fully described before
// it is added.
AAX_Result FakeEffectDescriptor::AddComponent (IACFUnknown* component)
{
    auto* c = host.componentFor (component);

    if (c == nullptr)
        return nullObject;

    description.components.push_back (c->description);
    return 0;
}

AAX_Result FakeEffectDescriptor::AddDisplayName (const char* name)
{
    description.displayNames.emplace_back (name != nullptr ? name : "");
    return 0;
}

// Bits accumulate by OR; categorySet tells a call with 0 apart from no call.
AAX_Result FakeEffectDescriptor::AddCategoryBits (uint32_t bits)
{
    description.categoryBits |= bits;
    description.categorySet = true;
    return 0;
}

// One procedure per kind; a later call with the same kind replaces it.
AAX_Result FakeEffectDescriptor::AddCreationProc (void* procedure, uint32_t kind)
{
    description.creationProcs[kind] = procedure;
    return 0;
}

AAX_Result FakeEffectDescriptor::AddMeter (uint32_t, const char* name, IACFUnknown*)
{
    description.meters.emplace_back (name != nullptr ? name : "");
    return 0;
}

//==============================================================================
namespace
{
    // Values are read from the instance host at each call, so a changed stem format or sample rate
    // shows up at once.
    class FakeController : public HostObject<IController>
    {
    public:
        explicit FakeController (FakeInstanceHost& h)
            : HostObject ({ Ids::controllerV1, Ids::controllerV2, Ids::controllerV3 }), host (h) {}

        AAX_Result QuerySampleRate (double* rate) override          { if (rate) *rate = host.sampleRate; return 0; }
        AAX_Result QueryInputStemFormat (int32_t* format) override  { if (format) *format = host.inputStemFormat; return 0; }
        AAX_Result QueryOutputStemFormat (int32_t* format) override { if (format) *format = host.outputStemFormat; return 0; }
        AAX_Result SetLatency (int32_t samples) override            { host.latency = samples; return 0; }
        AAX_Result QueryIsAudioSuite (int32_t* isAudioSuite) override { if (isAudioSuite) *isAudioSuite = 0; return 0; }

        // Only the latest bytes per field are kept; null data stores an empty packet but still
        // counts. Two posts to field 3 leave the second post's bytes in packets[3] and
        // packetCounts[3] at 2.
        AAX_Result QueuePacket (int32_t field, const void* data, uint32_t byteSize) override
        {
            auto* bytes = static_cast<const uint8_t*> (data);
            host.packets[field].assign (bytes, bytes + (data != nullptr ? byteSize : 0));
            ++host.packetCounts[field];
            return 0;
        }

    private:
        FakeInstanceHost& host;
    };

    // Reports a fixed stopped transport at position zero in 4/4; only the tempo comes from the
    // instance host.
    class FakeTransport : public HostObject<ITransport>
    {
    public:
        explicit FakeTransport (FakeInstanceHost& h) : HostObject ({ Ids::transportV1 }), host (h) {}

        AAX_Result QueryTempo (double* bpm) override                { if (bpm) *bpm = host.tempo; return 0; }
        AAX_Result QueryMeter (int32_t* n, int32_t* d) override     { if (n) *n = 4; if (d) *d = 4; return 0; }
        AAX_Result QueryIsPlaying (int32_t* playing) override       { if (playing) *playing = 0; return 0; }
        AAX_Result QueryTickPosition (int64_t* ticks) override      { if (ticks) *ticks = 0; return 0; }
        AAX_Result QueryLoop (int32_t* l, int64_t* s, int64_t* e) override { if (l) *l = 0; if (s) *s = 0; if (e) *e = 0; return 0; }
        AAX_Result QuerySamplePosition (int64_t* samples) override  { if (samples) *samples = 0; return 0; }
        AAX_Result QueryTickPositionAtSample (int64_t* ticks, int64_t) override { if (ticks) *ticks = 0; return 0; }
        AAX_Result QueryBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* ticks, int64_t) override
        {
            if (bars) *bars = 1;
            if (beats) *beats = 1;
            if (ticks) *ticks = 0;
            return 0;
        }

    private:
        FakeInstanceHost& host;
    };

    class FakeAutomation : public HostObject<IAutomation>
    {
    public:
        explicit FakeAutomation (FakeInstanceHost& h) : HostObject ({ Ids::automation }), host (h) {}

        AAX_Result AttachParameter (const char* id) override                    { host.record ("attach", id, 0.0); return 0; }
        AAX_Result DetachParameter (const char* id) override                    { host.record ("detach", id, 0.0); return 0; }
        AAX_Result RequestValueChange (const char* id, double value) override   { host.record ("request", id, value); return 0; }
        AAX_Result ReportCurrentValue (const char* id, double value) override   { host.record ("report", id, value); return 0; }
        AAX_Result RequestTouch (const char* id) override                       { host.record ("touch", id, 0.0); return 0; }
        AAX_Result RequestRelease (const char* id) override                     { host.record ("release", id, 0.0); return 0; }

    private:
        FakeInstanceHost& host;
    };
}

struct FakeInstanceHost::Impl
{
    // The module factory is forwarded only when the module host's unknown still offers it.
    Impl (FakeInstanceHost& owner, FakeHost& host)
        : unknown ({}), controller (owner), transport (owner), automation (owner)
    {
        unknown.answerWith (Ids::controllerV1, &controller);
        unknown.answerWith (Ids::controllerV2, &controller);
        unknown.answerWith (Ids::controllerV3, &controller);
        unknown.answerWith (Ids::transportV1, &transport);
        unknown.answerWith (Ids::automation, &automation);

        void* factory = nullptr;
        if (host.unknown()->QueryInterface (Ids::componentFactory, &factory) == 0)
        {
            // QueryInterface added a reference; releasing it at once keeps the module host's count
            // clean, and the pointer stays valid because FakeHost owns the factory.
            static_cast<IACFUnknown*> (factory)->Release();
            unknown.answerWith (Ids::componentFactory, static_cast<IACFUnknown*> (factory));
        }
    }

    PlainObject unknown;
    FakeController controller;
    FakeTransport transport;
    FakeAutomation automation;
};

FakeInstanceHost::FakeInstanceHost (FakeHost& host, double rate, int32_t inputStem, int32_t outputStem)
    : sampleRate (rate), inputStemFormat (inputStem), outputStemFormat (outputStem),
      impl (std::make_unique<Impl> (*this, host)) {}

FakeInstanceHost::~FakeInstanceHost() = default;

IACFUnknown* FakeInstanceHost::unknown()        { return &impl->unknown; }

// Clearing first leaves a single entry; otherwise the older entry, matched first, would keep
// answering.
void FakeInstanceHost::setEffectParameters (IACFUnknown* parameters)
{
    impl->unknown.stopAnswering (Ids::effectParameters);
    impl->unknown.answerWith (Ids::effectParameters, parameters);
}

// Attach appends even when the ID is already attached, and detach removes every copy: attaching
// "gain" twice and detaching once leaves nothing attached. Requests are queued for
// takePendingRequests().
void FakeInstanceHost::record (const char* kind, const char* id, double value)
{
    std::lock_guard<std::mutex> guard (lock);
    const std::string name = id != nullptr ? id : "";
    events.push_back ({ kind, name, value });

    if (std::string (kind) == "attach")
        attached.push_back (name);
    else if (std::string (kind) == "detach")
        attached.erase (std::remove (attached.begin(), attached.end(), name), attached.end());
    else if (std::string (kind) == "request")
        pending.emplace_back (name, value);
}

std::vector<FakeInstanceHost::AutomationEvent> FakeInstanceHost::automationLog() const
{
    std::lock_guard<std::mutex> guard (lock);
    return events;
}

void FakeInstanceHost::clearAutomationLog()
{
    std::lock_guard<std::mutex> guard (lock);
    events.clear();
}

std::vector<std::string> FakeInstanceHost::attachedParameters() const
{
    std::lock_guard<std::mutex> guard (lock);
    return attached;
}

std::vector<std::pair<std::string, double>> FakeInstanceHost::takePendingRequests()
{
    std::lock_guard<std::mutex> guard (lock);
    // Taking and clearing in one locked step hands each request out exactly once.
    return std::exchange (pending, {});
}

// References on the effect-parameters object are not included.
int FakeInstanceHost::outstandingReferences() const
{
    return impl->unknown.referenceCount() + impl->controller.referenceCount()
         + impl->transport.referenceCount() + impl->automation.referenceCount();
}

//==============================================================================
FakeViewContainer::FakeViewContainer (int32_t t, void* h)
    : HostObject ({ Ids::viewContainerV1 }), type (t), handle (h) {}

// A null size is rejected; each request is only recorded, never applied.
AAX_Result FakeViewContainer::RequestViewSize (const ViewSize* size)
{
    if (size == nullptr)
        return -20043;

    requestedSizes.push_back (*size);
    return 0;
}
} // namespace AcfHost
