/*
 * Looks up classes, members and methods by name in maps and turns each failed lookup or typed read
 * into a JavaException through Raise. A JavaVM call first finds the class with Class, then the
 * member in its definition, and runs the stored function. Argument counts and types are left to
 * that function, which can use the As readers.
 */
#include "sdk/android/JavaBridge.h"

namespace sdk::android {

namespace {
[[noreturn]] void Raise(const char* javaClass, const std::string& message) { throw JavaException(javaClass, message); }

// The match is exact, with no conversion: AsInt of "5" or AsBool of 1 raises ClassCastException.
// Null is tested separately, so it raises NullPointerException for every wanted type.
template <class T>
const T& As(const JavaValue& value, const char* wanted) {
    if (const T* typed = std::get_if<T>(&value)) return *typed;
    if (std::holds_alternative<std::nullptr_t>(value)) Raise("java.lang.NullPointerException", std::string("null where a ") + wanted + " was expected");
    Raise("java.lang.ClassCastException", std::string("not a ") + wanted);
}
}  // namespace

JavaRef AsObject(const JavaValue& value) {
    JavaRef object = As<JavaRef>(value, "object");
    // A JavaRef can itself be empty, which the variant does not count as null, so it needs its own
    // test.
    if (!object) Raise("java.lang.NullPointerException", "null object");
    return object;
}
std::string AsString(const JavaValue& value) { return As<std::string>(value, "String"); }
int AsInt(const JavaValue& value) { return As<int>(value, "int"); }
bool AsBool(const JavaValue& value) { return As<bool>(value, "boolean"); }

JavaObject::JavaObject(std::string className, std::map<std::string, Method> methods)
    : className_(std::move(className)), methods_(std::move(methods)) {}

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) {
    auto found = methods_.find(method);
    if (found == methods_.end()) Raise("java.lang.NoSuchMethodError", "no method " + method + " in class " + className_);
    return found->second(*this, args);
}

JavaValue JavaObject::Get(const std::string& field) const {
    // Uses find, not operator[], so that reading an unknown field raises instead of creating it.
    auto found = fields_.find(field);
    if (found == fields_.end()) Raise("java.lang.NoSuchFieldError", "no field " + field + " in class " + className_);
    return found->second;
}

JavaVM::ClassDef& JavaVM::Class(const std::string& name) {
    auto found = classes_.find(name);
    if (found == classes_.end()) Raise("java.lang.ClassNotFoundException", name);
    // The reference points into the map, so a change made through it is seen by later lookups of
    // the class.
    return found->second;
}

JavaRef JavaVM::New(const std::string& className, const JavaArgs& args) {
    ClassDef& definition = Class(className);
    // Calling an empty std::function would throw std::bad_function_call, which a handler for
    // JavaException would not catch.
    if (!definition.constructor) Raise("java.lang.NoSuchMethodError", "no constructor of class " + className);
    return definition.constructor(args);
}

JavaValue JavaVM::GetStatic(const std::string& className, const std::string& field) {
    ClassDef& definition = Class(className);
    auto found = definition.staticFields.find(field);
    if (found == definition.staticFields.end())
        Raise("java.lang.NoSuchFieldError", "no static field " + field + " in class " + className);
    // Returns a copy of the value, but an object reference in it still shares the one object.
    return found->second;
}

JavaValue JavaVM::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    ClassDef& definition = Class(className);
    auto found = definition.staticMethods.find(method);
    if (found == definition.staticMethods.end())
        Raise("java.lang.NoSuchMethodError", "no static method " + method + " in class " + className);
    return found->second(args);
}

}  // namespace sdk::android
