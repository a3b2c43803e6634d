// A host that drives shader objects at random: any of the 62 operations and
// the factory, with arguments of every shape, while the "driver" (the fake
// OpenGL) switches contexts, raises errors, withholds entry points and the
// texture service fails or goes away. After every step it checks what a host
// must be able to rely on whatever happens; the first broken promise ends the
// run with a report that names the seed's last steps.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "plugin/HostList.h"
#include "plugin/ShaderObject.h"
#include "tests/reliability/Entropy.h"
#include "tests/reliability/HostData.h"
#include "tests/reliability/RandomTextureService.h"
#include "tests/reliability/StdoutWatch.h"

namespace reliability {

enum class Backend { Cg, Glsl };

struct HostObject {
    ShaderObject* object;
    Backend backend;
};

// How often the working paths answered true, per back end (Cg, GLSL): a
// random host that never gets past the failures tests little.
struct Outcomes {
    long initializeTrue[2] = {0, 0};
    long beginTrue[2] = {0, 0};
    long steps = 0;
};

class RandomHost {
  public:
    explicit RandomHost(Entropy& entropy);
    ~RandomHost();
    RandomHost(const RandomHost&) = delete;
    RandomHost& operator=(const RandomHost&) = delete;

    // Runs up to `steps` steps (fewer when the entropy runs out). Empty when
    // every check held after every step, otherwise what broke and the steps
    // that led there.
    std::string run(int steps);

    // Argument makers for the operation table.
    Entropy& entropy() { return entropy_; }
    float anyFloat();
    uint32_t anyColor();
    uint32_t anyWord();
    uint32_t anyBlendFactor();
    bool anyBool() { return entropy_.below(2) != 0; }
    // Null or one of the host's own arrays, filled afresh.
    const float* anyMatrix();
    const DirectoryChoice& anyDirectory();
    HostList anyList();

    // The operation table reports the answers of initialize and begin.
    void noteAnswer(int operation, bool answer);
    const Outcomes& outcomes() const { return outcomes_; }

    // Sums over the objects made so far.
    int objectCount(Backend backend) const;
    int programsHeldByGlslObjects() const;

  private:
    void setUpDriver();
    void step();
    void callOperation(const HostObject& target);
    void makeObject();
    void changeEnvironment();
    std::string checkAfterStep(const HostObject* target, const std::string& printed, int operation);
    void trimDriverState();
    void note(std::string line);

    Entropy& entropy_;
    std::vector<HostObject> objects_;
    int cgObjectsMade_ = 0;
    std::unique_ptr<RandomTextureService> services_[3];
    StdoutWatch watch_;
    float matrix_[16] = {};
    std::string problem_;
    std::deque<std::string> recent_;
    int stepNumber_ = 0;
    Backend current_ = Backend::Cg;
    bool lastAnswer_ = false;
    Outcomes outcomes_;
};

}  // namespace reliability
