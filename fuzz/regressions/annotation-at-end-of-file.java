class A {}
@SuppressWarnings(value = "unchecked", justification = "this a si long justification text that makes the annotation too long")
