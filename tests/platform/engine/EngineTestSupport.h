#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

#include <string>
#include <vector>

namespace enginetest
{

// Writes every callback it receives into a shared journal as "<name>.<Callback>".
class Recorder : public eng::Behaviour
{
public:
    explicit Recorder(std::vector<std::string>* journal, std::string label = "")
        : mJournal(journal), mLabel(std::move(label))
    {
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* callback)
    {
        mJournal->push_back((mLabel.empty() ? gameObject()->name() : mLabel) + "." + callback);
    }
    std::vector<std::string>* mJournal;
    std::string mLabel;
};

// A runtime with a one-scene build list whose builder is given by the test.
struct RuntimeFixture
{
    explicit RuntimeFixture(eng::SceneBuilder builder = [](eng::SceneBuild&) {})
    {
        runtime.scenes().AddToBuild("Test", std::move(builder));
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
    }
    eng::Runtime runtime;
};

} // namespace enginetest
