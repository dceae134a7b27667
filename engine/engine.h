#pragma once
// The engine layer on one screen. Include this, or the single headers it lists.
//
// Objects and parts (core/)
//   GameObject::Create(name, parent)        a new object in the scene being built (or the active one)
//   object->AddComponent<T>()               attach a part; Awake runs when the object's build ends
//   object->GetComponent<T>()               first part of type T on the object (or null)
//   object->SetActive(bool)                 OnEnable / OnDisable below; deactivating stops routines
//   object->tag, CompareTag("Platform")     a label that trigger code tests
//   FindObjectOfType<T>()                   first part of type T on an active object
//   Destroy(object, delay)                  at the end of the frame (or after delay seconds)
//   DontDestroyOnLoad(object)               keep a top-level object across scene loads
// Hooks (Component)
//   Awake → OnEnable → Start → Update → (routines, delayed calls) → LateUpdate → OnGUI; OnTriggerEnter
//   after physics; OnDisable and OnDestroy when leaving.
//   StartCoroutine(Routine)                 run a coroutine: co_await WaitForSeconds(s) / NextFrame() / Other()
//   co_await pending                        a Pending (a save, the preferences' write): on once it has landed
//   HandOver::Expect / Finish               another thread's outcome, landing at a fixed game time headless
//   Invoke(&T::Method, seconds)             a delayed call on the game clock
//   SetTicking(false)                       leave the per-frame passes while idle (SetTicking(true) to return)
//   WhileAlive(callback)                    a callback (an SDK's outcome) that does nothing once the part is gone
// Transforms
//   transform().position(), SetPosition()   world position; localPosition is a field
//   rotation(), eulerAngles(), SetEulerAngles()  degrees about z, then x, then y; read back in [0, 360)
//   SetParent(parent, worldPositionStays), LookAt(point), Rotate(eulers), forward()/up()/right()
// Scenes and templates
//   SceneManager::Register(name, index, builder), LoadScene(name|index), LoadSceneAsync(name)
//   Template(name, builder), Instantiate(template, position, rotation, parent), template.prototype()
// Time and random
//   Time::deltaTime, Time::time, Time::frameCount, Time::fixedDeltaTime
//   Random::Range(int, int) half-open, Random::Range(float, float) inclusive, Random::InitState(seed)
// Log and trace
//   Debug::Log / LogWarning / LogError / LogException, Debug::AddLogCallback(callback)
//   Trace::Emit(event, fields)              a JSON line for tests and bots
//   CallbackList<void(...)>: Add → id, Remove(id), Call(args) / ForEach / ForEachLive   subscriptions, any thread
// Physics (physics/)
//   Rigidbody: velocity(), SetVelocity(), SetKinematic(), useGravity, freezeRotation
//   PhysicsWorld::Current().SetGravity(g)   fixed steps of Time::fixedDeltaTime
//   SphereCollider, BoxCollider, ConvexCollider: isTrigger, center; below a Rigidbody they join it
// Input and UI (input/, ui/)
//   Input::GetMouseButtonDown(0) / GetMouseButton(0) / mousePosition(), touchCount(), GetTouch(i)
//   EventSystem::IsPointerOverGameObject()  is the pointer over an active control
//   RectTransform (1080 x 1920 reference), Text::SetText, Image (color, fillAmount), Button::AddListener
//   Graphic::behindWorld                    drawn before the 3D world, as a backdrop
//   GUI::Label / Box / Button, GUILayout::Label, GUIStyle   the immediate-mode debug GUI
// Presentation (render/, audio/)
//   MeshRenderer (mesh, material(), SetMaterial), Material::SetColor("_Color", c), Camera::main()
//   Animator::SetTrigger(name), ParticleSystem::Play() / emissionRateOverTime, AudioSource::Play() / pitch
// Device (device/)
//   PlayerPrefs::GetInt / SetInt / HasKey / DeleteKey / Save / Written   each change on the disk a frame or two later
//   DiskWriter                              files written on a thread of their own (saves, preferences)
//   Application::persistentDataPath(), identifier(), AddQuitHandler(), RequestQuit(), OpenURL()
//   SystemInfo::deviceUniqueIdentifier(), Screen::width() / height()

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
