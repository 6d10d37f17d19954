// Persistent objects: a class that can be framed in an object stream derives from TStreamable
// and registers its name with a build operation, so a reader can create an empty instance from
// the name it finds in a file and let the instance read its own data.
#pragma once

#include <string>

class opstream;
class ipstream;

class TStreamable {
    friend class opstream;
    friend class ipstream;

  public:
    virtual ~TStreamable() = default;
    // The registered name written in the object's frame.
    virtual const char* streamableName() const = 0;

  protected:
    // Writes the object's data, base class data first.
    virtual void write(opstream& os) = 0;
    // Reads what write wrote; a short or malformed input leaves the stream failed.
    virtual void read(ipstream& is) = 0;
};

using BuildFunction = TStreamable* (*)();

// The registration record of one persistent class. Define one at namespace scope in the .cpp
// file that defines the class's constructors, so that any program using the class links it:
//     const TStreamableClass RDataBase(" DataBase", &DataBase::build);
// The constructor registers the class; names are compared exactly, case-sensitive.
class TStreamableClass {
  public:
    TStreamableClass(const char* name, BuildFunction build);
    const char* const name;
    const BuildFunction build;
};

// The registry: registerType is called by TStreamableClass; lookup returns null for unknown names.
void registerType(const TStreamableClass* cls);
const TStreamableClass* lookupType(const std::string& name);
