#pragma once
// A simulated bridge to Java, in the shape a game engine's Android layer offers: classes found by
// name with static fields and static methods, constructors, objects with fields and instance
// methods, and Java-style errors for anything the simulation does not know. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace sdk::android {

class JavaObject;
using JavaRef = std::shared_ptr<JavaObject>;
// A Java value: null, boolean, int, String or an object reference.
using JavaValue = std::variant<std::nullptr_t, bool, int, std::string, JavaRef>;

// A Java exception crossing the bridge: `javaClass` is the exception's class name.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass(std::move(javaClass)) {}
    std::string javaClass;
};

// Typed reads of a value; a value of another type raises java.lang.ClassCastException, and an
// object read from null raises java.lang.NullPointerException.
JavaRef AsObject(const JavaValue& value);
std::string AsString(const JavaValue& value);
int AsInt(const JavaValue& value);
bool AsBool(const JavaValue& value);

using JavaArgs = std::vector<JavaValue>;

class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    using Method = std::function<JavaValue(JavaObject& self, const JavaArgs& args)>;

    JavaObject(std::string className, std::map<std::string, Method> methods);

    const std::string& className() const { return className_; }
    // Calls an instance method; unknown names raise java.lang.NoSuchMethodError.
    JavaValue Call(const std::string& method, const JavaArgs& args = {});
    // Reads an instance field; unknown names raise java.lang.NoSuchFieldError.
    JavaValue Get(const std::string& field) const;
    void Set(const std::string& field, JavaValue value) { fields_[field] = std::move(value); }

private:
    std::string className_;
    std::map<std::string, Method> methods_;
    std::map<std::string, JavaValue> fields_;
};

// The classes the simulation knows, by their Java names.
class JavaVM {
public:
    using Constructor = std::function<JavaRef(const JavaArgs& args)>;
    using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;
    struct ClassDef {
        Constructor constructor;  // none: the class cannot be constructed
        std::map<std::string, JavaValue> staticFields;
        std::map<std::string, StaticMethod> staticMethods;
    };

    void DefineClass(const std::string& name, ClassDef definition) { classes_[name] = std::move(definition); }
    // The class's definition, to change a static field (say, the current activity).
    ClassDef& Class(const std::string& name);

    // Unknown classes raise java.lang.ClassNotFoundException; unknown members NoSuchFieldError or
    // NoSuchMethodError.
    JavaRef New(const std::string& className, const JavaArgs& args = {});
    JavaValue GetStatic(const std::string& className, const std::string& field);
    JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args = {});

private:
    std::map<std::string, ClassDef> classes_;
};

// A handle on a class, as the game's code names one: `JavaClass("android.net.Uri", vm)`.
class JavaClass {
public:
    JavaClass(std::string name, JavaVM& vm) : name_(std::move(name)), vm_(vm) { vm_.Class(name_); }
    JavaRef New(const JavaArgs& args = {}) const { return vm_.New(name_, args); }
    JavaValue GetStatic(const std::string& field) const { return vm_.GetStatic(name_, field); }
    JavaValue CallStatic(const std::string& method, const JavaArgs& args = {}) const {
        return vm_.CallStatic(name_, method, args);
    }

private:
    std::string name_;
    JavaVM& vm_;
};

}  // namespace sdk::android
