// TranslatorRegistry: creates the syntax-tree translator of a language
// level by its type name, as the pipeline asks for it, and picks the type
// name by the feature release of the platform: 21 or above the level-21
// translator, 14 to 20 the level-14 one, the base translator below.
#pragma once

#include <memory>
#include <string_view>

#include "translate/JavaInputAstVisitor.h"

namespace zd {

inline constexpr std::string_view kJava21TranslatorName = "com.zavezido.javaformat.java.java21.Java21InputAstVisitor";
inline constexpr std::string_view kJava14TranslatorName = "com.zavezido.javaformat.java.java14.Java14InputAstVisitor";

// The feature release of the platform this build stands for.
inline constexpr int kFeatureRelease = 25;

// The translator of that type name; a name that is not registered is a
// LinkageError whose message is the name.
std::unique_ptr<JavaInputAstVisitor> createTranslator(std::string_view typeName, OpsBuilder& builder,
                                                      int indentMultiplier);

// The translator for a feature release.
std::unique_ptr<JavaInputAstVisitor> createTranslatorForRelease(int featureRelease, OpsBuilder& builder,
                                                                int indentMultiplier);

}  // namespace zd
