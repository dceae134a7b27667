/*
 * Builds the Android classes out of closures and registers them with vm_ in the constructor. Game
 * code starts at a registered class and reaches the rest through what each call returns: the
 * static activity gives a package manager, its query gives a list, and the list's entries carry
 * the package names. An intent only collects fields through its setters until it is passed to
 * startActivity. The activity, package manager and list closures hold a plain this pointer, so
 * they must not be called once the DesktopAndroid is destroyed.
 */
#include "sdk/android/DesktopAndroid.h"

#include <sstream>

namespace sdk::android {

namespace {

constexpr const char* kActionView = "android.intent.action.VIEW";

// A method's arguments must match its signature, as a Java call's would.
void ExpectArgs(const JavaObject& self, const char* method, const JavaArgs& args, size_t count) {
    // Java finds a method by name and argument types together, so a wrong count counts as a
    // missing method. Only the count is checked here, not the types.
    if (args.size() != count)
        throw JavaException("java.lang.NoSuchMethodError", std::string(method) + " of " + self.className() +
                                                              " takes " + std::to_string(count) + " arguments");
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    // Blank text must leave here: substr with a start of npos would throw std::out_of_range.
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Getter and setter pairs that keep one string field ("setAction" returns the intent, as in Java).
JavaObject::Method Setter(const char* method, const char* field) {
    return [method, field](JavaObject& self, const JavaArgs& args) -> JavaValue {
        ExpectArgs(self, method, args, 1);
        // The value is stored whatever its type; a wrong one shows up only when startActivity
        // turns the fields into text.
        self.Set(field, args[0]);
        return self.shared_from_this();
    };
}

}  // namespace

std::vector<std::string> ParsePackageList(const std::string& commaSeparated) {
    std::vector<std::string> names;
    std::stringstream in(commaSeparated);
    // Trimming comes before the empty test, so "a, ,b" gives two names, and an empty input gives
    // none.
    for (std::string name; std::getline(in, name, ',');) {
        if (std::string trimmed = Trim(name); !trimmed.empty()) names.push_back(trimmed);
    }
    return names;
}

DesktopAndroid::DesktopAndroid(AndroidSettings settings) : settings_(std::move(settings)) {
    vm_.DefineClass("android.content.Intent",
                    {[this](const JavaArgs& args) {
                         if (!args.empty()) throw JavaException("java.lang.NoSuchMethodError", "Intent(...) of this shape");
                         return NewIntent();
                     },
                     {{"ACTION_VIEW", std::string(kActionView)}},
                     {}});
    // The null constructor makes vm_.New raise NoSuchMethodError, so parse is the way to get a
    // Uri.
    vm_.DefineClass("android.net.Uri", {nullptr,
                                        {},
                                        {{"parse", [this](const JavaArgs& args) -> JavaValue {
                                              if (args.size() != 1)
                                                  throw JavaException("java.lang.NoSuchMethodError", "Uri.parse takes 1 argument");
                                              return NewUri(AsString(args[0]));
                                          }}}});
    // The activity is made once, so each read of currentActivity yields the same object. Its
    // absence is stored as nullptr, not as an empty JavaRef, because a test for the null
    // alternative would miss the latter.
    JavaValue activity = settings_.hasActivity ? JavaValue(NewActivity()) : JavaValue(nullptr);
    vm_.DefineClass(kPlayerClass, {nullptr, {{"currentActivity", activity}}, {}});
}

JavaRef DesktopAndroid::NewIntent() {
    auto getter = [](const char* field) {
        return [field](JavaObject& self, const JavaArgs&) { return self.Get(field); };
    };
    auto intent = std::make_shared<JavaObject>(
        "android.content.Intent",
        std::map<std::string, JavaObject::Method>{{"setAction", Setter("setAction", "action")},
                                                  {"setData", Setter("setData", "data")},
                                                  {"setPackage", Setter("setPackage", "package")},
                                                  {"getAction", getter("action")},
                                                  {"getData", getter("data")},
                                                  {"getPackage", getter("package")}});
    // A field exists only once it is set, so without these nulls getData on a fresh intent would
    // raise NoSuchFieldError instead of returning null.
    for (const char* field : {"action", "data", "package"}) intent->Set(field, nullptr);
    return intent;
}

JavaRef DesktopAndroid::NewUri(const std::string& text) {
    return std::make_shared<JavaObject>(
        "android.net.Uri", std::map<std::string, JavaObject::Method>{
                               {"toString", [text](JavaObject&, const JavaArgs&) -> JavaValue { return text; }}});
}

JavaRef DesktopAndroid::NewActivity() {
    std::map<std::string, JavaObject::Method> methods;
    methods["getPackageManager"] = [this](JavaObject& self, const JavaArgs& args) -> JavaValue {
        ExpectArgs(self, "getPackageManager", args, 0);
        std::map<std::string, JavaObject::Method> manager;
        manager["getInstalledPackages"] = [this](JavaObject& pm, const JavaArgs& flags) -> JavaValue {
            ExpectArgs(pm, "getInstalledPackages", flags, 1);
            // Recorded before the refusal below, so a refused query still leaves its flags in the
            // list. Flags that are not an int raise first and leave nothing.
            queryFlags_.push_back(AsInt(flags[0]));
            if (settings_.refusesPackageQueries)
                throw JavaException("java.lang.SecurityException", "the package query was refused");
            return NewPackageList();
        };
        return std::make_shared<JavaObject>("android.app.ApplicationPackageManager", std::move(manager));
    };
    methods["startActivity"] = [this](JavaObject& self, const JavaArgs& args) -> JavaValue {
        ExpectArgs(self, "startActivity", args, 1);
        JavaRef intent = AsObject(args[0]);
        if (intent->className() != "android.content.Intent")
            throw JavaException("java.lang.ClassCastException", intent->className() + " is not an Intent");
        // Null becomes empty text, a String stays as it is, and an object such as a Uri is asked
        // for its toString. An int or boolean raises ClassCastException in AsObject.
        auto text = [](const JavaValue& v) {
            if (std::holds_alternative<std::nullptr_t>(v)) return std::string();
            if (auto* s = std::get_if<std::string>(&v)) return *s;
            return AsString(AsObject(v)->Call("toString"));
        };
        // All three conversions finish before anything is recorded, so an intent with a bad field
        // leaves no trace.
        StartedIntent started{text(intent->Get("action")), text(intent->Get("data")), text(intent->Get("package"))};
        started_.push_back(started);
        if (settings_.onStartActivity) settings_.onStartActivity(started);
        // No store app runs on the desktop: a view intent shows its address in the browser.
        if (started.action == kActionView && !started.data.empty() && settings_.openUrl) settings_.openUrl(started.data);
        return nullptr;
    };
    return std::make_shared<JavaObject>("com.android.internal.Activity", std::move(methods));
}

JavaRef DesktopAndroid::NewPackageList() {
    // The closures below each keep their own copy of the names, so a list's size and entries
    // cannot drift apart.
    std::vector<std::string> names = settings_.installedPackages;
    std::map<std::string, JavaObject::Method> methods;
    methods["size"] = [names](JavaObject&, const JavaArgs&) -> JavaValue { return static_cast<int>(names.size()); };
    methods["get"] = [this, names](JavaObject& self, const JavaArgs& args) -> JavaValue {
        ExpectArgs(self, "get", args, 1);
        int index = AsInt(args[0]);
        // With three names, indexes 0 to 2 pass and 3 or -1 raises.
        if (index < 0 || static_cast<size_t>(index) >= names.size())
            throw JavaException("java.lang.IndexOutOfBoundsException", "Index: " + std::to_string(index));
        // Counted after the range check and across all lists: a failed read adds nothing, and
        // reading the same entry twice adds two.
        ++entriesRead_;
        auto info = std::make_shared<JavaObject>("android.content.pm.PackageInfo", std::map<std::string, JavaObject::Method>{});
        info->Set("packageName", names[static_cast<size_t>(index)]);
        return info;
    };
    return std::make_shared<JavaObject>("java.util.ArrayList", std::move(methods));
}

}  // namespace sdk::android
