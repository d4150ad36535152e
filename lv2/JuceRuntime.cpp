#include "lv2/JuceRuntime.h"

#include <mutex>

namespace vexa::lv2
{

std::shared_ptr<JuceRuntime> JuceRuntime::get()
{
    // JUCE counts its initialisers without a lock, and hosts may make instances on several threads: making
    // and dropping the runtime both happen under this lock.
    static std::mutex lock;
    static std::weak_ptr<JuceRuntime> shared;

    const std::lock_guard<std::mutex> guard (lock);
    auto runtime = shared.lock();
    if (runtime == nullptr)
    {
        runtime = std::shared_ptr<JuceRuntime> (new JuceRuntime(),
                                                [] (JuceRuntime* dropped)
                                                {
                                                    const std::lock_guard<std::mutex> dropping (lock);
                                                    delete dropped;
                                                });
        shared = runtime;
    }
    return runtime;
}

} // namespace vexa::lv2
