/**@deprecated*/ class A {}
/** *@deprecated */ class B {}
/**
 **@deprecated tag after stars
 */ class C {}
/** @deprecatedX is no tag; @ @@deprecated
 * {@code x} @deprecated
 */ class E {}
/* @deprecated in a plain comment */ class F {}
/** text *\u002f class H {}
/** @deprecated*/ class I {}
/**/ class J {}
/***@deprecated */ class K {}
