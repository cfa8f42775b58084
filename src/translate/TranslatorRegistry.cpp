/*
 * Both factories hand the caller sole ownership of a new visitor; the release-based one maps its
 * number to a name and delegates construction to the name-based one.
 */
#include "translate/TranslatorRegistry.h"

#include <string>

#include "base/Errors.h"
#include "translate/java14/Java14InputAstVisitor.h"
#include "translate/java21/Java21InputAstVisitor.h"

namespace zd {

std::unique_ptr<JavaInputAstVisitor> createTranslator(std::string_view typeName, OpsBuilder& builder,
                                                      int indentMultiplier) {
  if (typeName == kJava21TranslatorName) {
    return std::make_unique<java21::Java21InputAstVisitor>(builder, indentMultiplier);
  }
  if (typeName == kJava14TranslatorName) {
    return std::make_unique<java14::Java14InputAstVisitor>(builder, indentMultiplier);
  }
  // Matching is exact, so an empty or differently cased name also ends here.
  throw LinkageError(std::string(typeName));
}

std::unique_ptr<JavaInputAstVisitor> createTranslatorForRelease(int featureRelease, OpsBuilder& builder,
                                                                int indentMultiplier) {
  // Highest threshold first, since 21 also passes the second test; 17 falls through to level 14.
  if (featureRelease >= 21) return createTranslator(kJava21TranslatorName, builder, indentMultiplier);
  if (featureRelease >= 14) return createTranslator(kJava14TranslatorName, builder, indentMultiplier);
  // Built directly because the base translator has no registered name.
  return std::make_unique<JavaInputAstVisitor>(builder, indentMultiplier);
}

}  // namespace zd
