// The simulated Java bridge and the desktop's Android classes: Java-style errors for what the
// simulation does not know, intents as the store link builds them, the package manager's list.
#include "sdk/android/DesktopAndroid.h"

#include <gtest/gtest.h>

namespace {

using namespace sdk::android;

// Runs the call and returns the Java class name carried by the JavaException it raises, or an
// empty string when it returns normally. A case that raises nothing therefore fails its comparison
// against the expected class. Exceptions of other types are not caught here and end the calling
// test.
std::string JavaErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const JavaException& error) {
        return error.javaClass;
    }
    return "";
}

TEST(DesktopAndroid, UnknownClassesMembersAndSignaturesRaiseJavaErrors) {
    AndroidSettings settings;
    // With one package installed, index 0 exists, so the get(0, 0) case can fail only for its
    // argument count and not for its bounds.
    settings.installedPackages = {"com.a"};
    DesktopAndroid android(settings);
    JavaVM& vm = android.vm();
    // These three lambdas walk the chain activity, manager, list anew on each use, and they run
    // inside the case's own call. An error raised early in the chain would thus be reported as
    // that case's result.
    auto activity = [&] { return AsObject(vm.GetStatic(kPlayerClass, "currentActivity")); };
    auto manager = [&] { return AsObject(activity()->Call("getPackageManager")); };
    auto list = [&] { return AsObject(manager()->Call("getInstalledPackages", {1})); };
    const JavaValue text = std::string("x");
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* javaClass;
    };
    const Case cases[] = {
        {"class", [&] { vm.New("android.content.Nope"); }, "java.lang.ClassNotFoundException"},
        {"static field", [&] { vm.GetStatic("android.content.Intent", "ACTION_FLY"); }, "java.lang.NoSuchFieldError"},
        {"static method", [&] { vm.CallStatic("android.net.Uri", "fromFile", {std::string("x")}); },
         "java.lang.NoSuchMethodError"},
        {"method", [&] { vm.New("android.content.Intent")->Call("addFlags", {1}); }, "java.lang.NoSuchMethodError"},
        {"arguments", [&] { vm.New("android.content.Intent")->Call("setAction", {}); }, "java.lang.NoSuchMethodError"},
        // One argument more than each method's signature takes.
        {"Intent(1)", [&] { vm.New("android.content.Intent", {1}); }, "java.lang.NoSuchMethodError"},
        {"setAction(a, b)", [&] { vm.New("android.content.Intent")->Call("setAction", {text, text}); },
         "java.lang.NoSuchMethodError"},
        {"setData(a, b)", [&] { vm.New("android.content.Intent")->Call("setData", {text, text}); },
         "java.lang.NoSuchMethodError"},
        {"setPackage(a, b)", [&] { vm.New("android.content.Intent")->Call("setPackage", {text, text}); },
         "java.lang.NoSuchMethodError"},
        {"Uri.parse(a, b)", [&] { vm.CallStatic("android.net.Uri", "parse", {text, text}); }, "java.lang.NoSuchMethodError"},
        {"getPackageManager(1)", [&] { activity()->Call("getPackageManager", {1}); }, "java.lang.NoSuchMethodError"},
        {"getInstalledPackages(1, 1)", [&] { manager()->Call("getInstalledPackages", {1, 1}); },
         "java.lang.NoSuchMethodError"},
        {"get(0, 0)", [&] { list()->Call("get", {0, 0}); }, "java.lang.NoSuchMethodError"},
        {"startActivity(intent, 1)", [&] { activity()->Call("startActivity", {vm.New("android.content.Intent"), 1}); },
         "java.lang.NoSuchMethodError"},
        {"argument type", [&] { vm.CallStatic("android.net.Uri", "parse", {7}); }, "java.lang.ClassCastException"},
        {"no constructor", [&] { vm.New("android.net.Uri"); }, "java.lang.NoSuchMethodError"},
        {"an intent that is not one",
         [&] {
             // Parsing this string succeeds, so the ClassCastException comes from startActivity
             // refusing a Uri object where it needs an intent.
             activity()->Call("startActivity", {vm.CallStatic("android.net.Uri", "parse", {std::string("x")})});
         },
         "java.lang.ClassCastException"},
    };
    for (const Case& c : cases) EXPECT_EQ(JavaErrorOf(c.call), c.javaClass) << c.name;
    // Two cases above call startActivity with bad arguments. A refused call must leave no record,
    // so the arguments have to be checked before the intent is stored.
    EXPECT_TRUE(android.startedIntents().empty());
}

TEST(DesktopAndroid, StartActivityRecordsTheIntentAndOpensAViewIntentsAddress) {
    // Both lists are filled through references held by the settings' callbacks, so they are
    // declared ahead of the DesktopAndroid and outlive it.
    std::vector<std::string> opened;
    std::vector<StartedIntent> told;
    AndroidSettings settings;
    settings.openUrl = [&](const std::string& url) { opened.push_back(url); };
    settings.onStartActivity = [&](const StartedIntent& intent) { told.push_back(intent); };
    DesktopAndroid android(settings);
    JavaVM& vm = android.vm();
    JavaRef activity = AsObject(vm.GetStatic(kPlayerClass, "currentActivity"));

    JavaRef view = vm.New("android.content.Intent");
    view->Call("setAction", {vm.GetStatic("android.content.Intent", "ACTION_VIEW")});
    view->Call("setData", {vm.CallStatic("android.net.Uri", "parse", {std::string("https://example.org/a")})});
    // Naming a package does not stop the address from being opened: it still reaches openUrl
    // below.
    view->Call("setPackage", {std::string("com.example")});
    activity->Call("startActivity", {view});

    JavaRef other = vm.New("android.content.Intent");
    other->Call("setAction", {std::string("android.intent.action.SEND")});
    activity->Call("startActivity", {other});

    // Neither a view intent without an address nor an address in another kind of intent opens one.
    JavaRef emptyView = vm.New("android.content.Intent");
    emptyView->Call("setAction", {vm.GetStatic("android.content.Intent", "ACTION_VIEW")});
    activity->Call("startActivity", {emptyView});
    // The mirror of the previous intent: it has an address but the wrong action, so it is recorded
    // without being opened.
    JavaRef send = vm.New("android.content.Intent");
    send->Call("setAction", {std::string("android.intent.action.SEND")});
    send->Call("setData", {vm.CallStatic("android.net.Uri", "parse", {std::string("https://example.org/b")})});
    activity->Call("startActivity", {send});

    // Stops the test on a wrong count, because the checks below index entries 0 to 3.
    ASSERT_EQ(android.startedIntents().size(), 4u);
    const StartedIntent& first = android.startedIntents()[0];
    EXPECT_EQ(first.action, "android.intent.action.VIEW");
    EXPECT_EQ(first.data, "https://example.org/a");
    EXPECT_EQ(first.packageName, "com.example");
    // An intent that never had setData called is recorded with an empty address.
    EXPECT_EQ(android.startedIntents()[1].data, "");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"}) << "only the view intent opens an address";
    EXPECT_EQ(android.startedIntents()[3].data, "https://example.org/b");
    // The callback hears of each of the four starts, including the three that open nothing.
    EXPECT_EQ(told.size(), 4u);
}

TEST(DesktopAndroid, ThePackageManagerListsTheConfiguredPackagesOrRefuses) {
    AndroidSettings settings;
    // Splitting at the commas gives " com.a ", "", " com.b" and "". The spaces are trimmed and the
    // empty pieces dropped, which leaves two names in their original order.
    settings.installedPackages = ParsePackageList(" com.a ,, com.b,");
    ASSERT_EQ(settings.installedPackages, (std::vector<std::string>{"com.a", "com.b"}));
    DesktopAndroid android(settings);
    JavaRef activity = AsObject(android.vm().GetStatic(kPlayerClass, "currentActivity"));
    JavaRef list = AsObject(AsObject(activity->Call("getPackageManager"))->Call("getInstalledPackages", {1}));
    ASSERT_EQ(AsInt(list->Call("size")), 2);
    EXPECT_EQ(AsString(AsObject(list->Call("get", {0}))->Get("packageName")), "com.a");
    EXPECT_EQ(AsString(AsObject(list->Call("get", {1}))->Get("packageName")), "com.b");
    // With two entries the valid indices are 0 and 1, so these are the nearest ones outside either
    // end.
    for (int outside : {-1, 2}) {
        EXPECT_EQ(JavaErrorOf([&] { list->Call("get", {outside}); }), "java.lang.IndexOutOfBoundsException") << outside;
    }
    EXPECT_EQ(android.packageEntriesRead(), 2) << "entries handed out, refused reads not counted";
    // One query was made, with the flag 1 passed above; reading the list's size and entries adds
    // no further query.
    EXPECT_EQ(android.packageQueryFlags(), std::vector<int>{1});

    // The package list stays filled, so the error below comes from the refusal and not from an
    // empty list.
    settings.refusesPackageQueries = true;
    DesktopAndroid refusing(settings);
    // Getting the manager stays outside JavaErrorOf because a refusing device still hands it out;
    // only the query itself raises.
    JavaRef manager =
        AsObject(AsObject(refusing.vm().GetStatic(kPlayerClass, "currentActivity"))->Call("getPackageManager"));
    EXPECT_EQ(JavaErrorOf([&] { manager->Call("getInstalledPackages", {1}); }), "java.lang.SecurityException");

    // No package query follows, so the refusal still set from above plays no part in this error.
    settings.hasActivity = false;
    DesktopAndroid noActivity(settings);
    EXPECT_EQ(JavaErrorOf([&] { AsObject(noActivity.vm().GetStatic(kPlayerClass, "currentActivity")); }),
              "java.lang.NullPointerException");
}

}  // namespace
