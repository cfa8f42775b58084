"""  
  abc\q"""