#pragma once
// Test doubles of the AAX host's COM-style objects. They are reached only through interface IDs
// and operation positions, exactly as the library reaches a real host: each interface's table is
// written here from the documented operation tables, independently of the library's headers.
// Every operation logs its call and answers a configured result; interfaces can be switched off.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fake
{
    struct Id
    {
        uint8_t bytes[16];
        bool operator== (const Id& o) const { return std::memcmp (bytes, o.bytes, 16) == 0; }
        bool operator< (const Id& o) const { return std::memcmp (bytes, o.bytes, 16) < 0; }
    };

    // From "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX": first three fields little-endian in memory.
    Id id (const char* text);

    struct Call
    {
        std::string interfaceName;
        int position = 0;
        std::vector<uint64_t> words;       // every argument as a machine word (doubles bit for bit)
        std::vector<std::string> texts;    // the text arguments, in order

        template <typename T> T* pointer (size_t i) const { return reinterpret_cast<T*> (uintptr_t (words.at (i))); }
        int64_t integer (size_t i) const { return int64_t (words.at (i)); }
        double real (size_t i) const { double d; std::memcpy (&d, &words.at (i), 8); return d; }
    };

    // The answer of every operation without a behaviour of its own (0 unless a test changes it).
    int64_t& defaultAnswer();

    // Every call made to any fake object, in order.
    std::vector<Call>& calls();
    std::vector<Call> callsTo (const std::string& interfaceName, int position = -1);

    class Object;

    // Decides an operation's answer; may write through the call's out pointers.
    using Behaviour = std::function<int64_t (const Call&)>;

    struct Interface
    {
        std::string name;
        Id iid;
        std::vector<void*> table;   // positions 0..2 are the unknown's three
    };

    // One interface of an object: its first word points at the interface's table.
    struct Face
    {
        void* const* table;
        Object* owner;
        const Interface* interface;
    };

    class Object
    {
    public:
        explicit Object (std::string name) : objectName (std::move (name)) {}

        Object& add (const Interface& interface);
        Object& remove (const std::string& interfaceName);
        // Answers an ID with another COM-style object (its AddRef runs on each answer).
        Object& answerWith (const Id& iid, void* comObject);
        Object& on (const std::string& interfaceName, int position, Behaviour behaviour);
        Object& returns (const std::string& interfaceName, int position, int64_t result);

        void* face (const std::string& interfaceName);   // no reference added
        void* unknown() { return faces.empty() ? nullptr : &faces.front()->face; }

        int references() const { return referenceCount; }
        int queries (const std::string& interfaceName) const;
        const std::string& name() const { return objectName; }

        bool answers (const std::string& interfaceName) { return face (interfaceName) != nullptr; }

        // Stored values, for objects that keep what they are given (property maps).
        std::map<int32_t, int32_t> values;
        std::map<int32_t, const void*> pointers;

        // Called by the table entries.
        int32_t queryInterface (const Id* iid, void** out);
        uint32_t addRef() { return uint32_t (++referenceCount); }
        uint32_t release() { return uint32_t (--referenceCount); }
        int64_t dispatch (const Call& call);

    private:
        struct Entry
        {
            Face face;
        };
        std::string objectName;
        std::vector<std::unique_ptr<Entry>> faces;
        std::map<Id, void*> forwarded;
        std::map<std::pair<std::string, int>, Behaviour> behaviours;
        std::map<std::string, int> queryCounts;
        int referenceCount = 0;
    };

    // The interfaces, one per documented version, by name.
    const Interface& interface (const std::string& name);

    // The objects of one test, with the host's unknown and the classes its component factory creates.
    class Host
    {
    public:
        Host();
        ~Host();

        Object& unknown() { return *hostUnknown; }
        void* unknownPointer() { return hostUnknown->unknown(); }

        Object& make (const std::string& name, const std::vector<std::string>& interfaceNames);
        // The factory creates a new object of these interfaces for the class ID (no creation without it).
        void offerClass (const char* clsid, const std::string& name, const std::vector<std::string>& interfaceNames);
        // A property map that stores what it is given, with the listed versions.
        Object& makePropertyMap (const std::vector<std::string>& versions);
        void offerPropertyMaps (const std::vector<std::string>& versions);

        // Every object made so far, created ones included.
        const std::vector<std::unique_ptr<Object>>& objects() const { return all; }
        std::vector<Object*> objectsNamed (const std::string& name) const;
        int liveReferences() const;   // references still held on any object

    private:
        std::vector<std::unique_ptr<Object>> all;
        Object* hostUnknown;
        std::map<Id, std::function<Object*()>> classes;
    };
}
